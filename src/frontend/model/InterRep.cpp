#include "frontend/model/InterRep.h"

namespace qz {
namespace {

constexpr IROperand kNil;
constexpr IROperand kFalse(TypeKind::Boolean, 0);
constexpr IROperand kTrue(TypeKind::Boolean, 1);
constexpr IROperand kIntegerZero(TypeKind::Integer, 0);
constexpr IROperand kIntegerOne(TypeKind::Integer, 1);
constexpr IROperand kDoubleZero(TypeKind::Double, 0);

}  // namespace

constinit const Operand NilOperand = &kNil;
constinit const Operand BooleanFalse = &kFalse;
constinit const Operand BooleanTrue = &kTrue;
constinit const Operand IntegerZero = &kIntegerZero;
constinit const Operand IntegerOne = &kIntegerOne;
constinit const Operand DoubleZero = &kDoubleZero;

constinit const char IROpcodeNames[kIROpcodeCount][6] = {
    "No Op", "Debug", "Store", " Ref ", "PeekI", "PeekB", "PeekF", "PeekD", "PeekS", "PeekO", "PokeI",
    "PokeB", "PokeF", "PokeD", "PokeS", "PokeO", "AddI ", "AddD ", "SubI ", "SubD ", "MulI ", "MulD ",
    "DivI ", "DivD ", " Mod ", "NegI ", "NegD ", " EQd ", " EQi ", " NEd ", " NEi ", " LTd ", " LTi ",
    " LEd ", " LEi ", "ItoD ", "DtoI ", "Label", "Jump ", "IfEQi", "IfNEi", "IfLTi", "PutP ", "GetP ",
    "Intrn", "Call ", "Call*", "&Func", "Symbl", "SetMe", "Retrn", "Rval ", "Catch", "Stop ",
};

InstructionList::~InstructionList() {
    while (head_) delete std::exchange(head_, head_->next);
}

void InstructionList::Emit(IROpcode opcode, Operand a, Operand b, Operand c, int32_t line) {
    auto* instruction = new IRInstruction{opcode, a, b, c, line};
    Link(instruction, instruction);
}

void InstructionList::AppendCopy(const IRInstruction& instruction) {
    Emit(instruction.opcode, instruction.a, instruction.b, instruction.c, instruction.line);
}

void InstructionList::Splice(InstructionList& other) {
    if (other.IsEmpty()) return;
    Link(other.head_, other.tail_);
    other.head_ = other.tail_ = nullptr;
}

void InstructionList::DeleteFirst() {
    if (!head_) return;
    delete std::exchange(head_, head_->next);
    if (!head_) tail_ = nullptr;
}

void InstructionList::Link(IRInstruction* first, IRInstruction* last) {
    (tail_ ? tail_->next : head_) = first;
    tail_ = last;
}

}  // namespace qz
