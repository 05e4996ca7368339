#include "frontend/model/LabelUtilities.h"

#include "frontend/model/CompilerContext.h"
#include "frontend/model/ParserError.h"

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

bool IsLocalLabel(const IRInstruction& instruction) {
    return instruction.opcode == IROpcode::Label && instruction.a->type.Kind() != TypeKind::String;
}

// A label is numbered from 1 as it is made, so the numbers are few and dense. Only a Jump to a label that is not yet
// placed need wait, and one that is placed later in the same piece does not.
void LabelCheck::Note(const InstructionList& code) {
    for (const IRInstruction& instruction : code) {
        if (!IsLocalLabel(instruction)) continue;
        int32_t label = instruction.a->value.AsInteger();
        if (label < 0) continue;
        if (static_cast<size_t>(label) >= placed_.size()) placed_.resize(label + 1);
        placed_[label] = true;
    }
    for (const IRInstruction& instruction : code) {
        if (instruction.opcode != IROpcode::Jump) continue;
        int32_t label = instruction.c->value.AsInteger();
        if (!IsPlaced(label)) ahead_.emplace_back(label, instruction.line);
    }
}

void LabelCheck::Report() const {
    for (auto [label, line] : ahead_) {
        if (!IsPlaced(label)) ReportError(CompileError::UndeclaredName, {.startLine = line, .endLine = line});
    }
}

void ReportUnplacedLabels(const InstructionList& code) {
    LabelCheck check;
    check.Note(code);
    check.Report();
}

}  // namespace qz
