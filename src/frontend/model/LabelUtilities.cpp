#include "frontend/model/LabelUtilities.h"

#include "frontend/model/CompilerContext.h"

namespace qz {
namespace {

// Real labels count from 1.
constexpr IROperand kEndOfConstruct(TypeKind::Integer, -1);
constexpr IROperand kReturn(TypeKind::Integer, -2);

void RetargetJumps(InstructionList& code, Operand placeholder, Operand label) {
    for (IRInstruction& instruction : code) {
        if (instruction.opcode == IROpcode::Jump && instruction.c->value.number == placeholder->value.number) {
            instruction.c = label;
        }
    }
}

}  // namespace

constinit const Operand EndOfConstructLabel = &kEndOfConstruct;
constinit const Operand ReturnLabel = &kReturn;

Operand NewLabel() { return IntegerOperand(CurrentCompilerContext().nextLabel++); }

void RetargetEndOfConstructJumps(InstructionList& code, Operand label) {
    RetargetJumps(code, EndOfConstructLabel, label);
}

void RetargetReturnJumps(InstructionList& code, Operand label) { RetargetJumps(code, ReturnLabel, label); }

}  // namespace qz
