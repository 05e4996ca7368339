// Labels and branches. A conditional branch reaches 32 KiB, and one that goes forwards is written before its distance
// is known. So a branch that has waited too long for its label is pointed at an island, which waits in its place:
//
//             bc   island
//             ...
//             b    beyond
//     island: b    label
//     beyond:
#include <algorithm>

#include "codegen/ppc/CGPPC.h"

namespace qz {
namespace {

// Between them these leave 2 KiB of a branch's reach for the instruction in hand and the islands of other branches.
constexpr uint32_t kIslandDistance = 0x7000;
constexpr uint32_t kBranchCheckInterval = 0x800;

constexpr int32_t kOverNextWord = 2 * PPCOpWriter::kWordLength;

}  // namespace

void CGPPC::GenLabel(const IRInstruction& instruction) {
    Operand label = instruction.a;
    if (!Verify(label->isConstant, kUnit, 2144)) return;

    const TypeKind kind = label->type.Kind();
    if (kind == TypeKind::Integer) return PlaceLabel(label->value.AsInteger());
    if (Verify(kind == TypeKind::String, kUnit, 2186) && Verify(!currentCode_, kUnit, 2148) &&
        Verify(!symbolTable_, kUnit, 2149)) {
        BeginFunction(label->value.text);
    }
}

void CGPPC::PlaceLabel(int32_t label) {
    ForgetRegisters();
    routine_.definedLabels.try_emplace(label, CodeOffset());
    CompleteBranchesTo(label, 2175);
}

// Points every branch that waits for the label at the current offset.
void CGPPC::CompleteBranchesTo(int32_t label, int checkLine) {
    auto waitsForIt = [label](const LabelOffset& pending) { return pending.label == label; };
    for (const LabelOffset& pending : routine_.pendingBranches) {
        if (waitsForIt(pending)) CompleteBranch(pending.offset, checkLine);
    }
    std::erase_if(routine_.pendingBranches, waitsForIt);
}

// For a branch that is the very next instruction. One that goes forwards gets 0, and is completed later.
int32_t CGPPC::LabelDisplacement(Operand label) {
    const int32_t number = label->value.AsInteger();
    if (auto defined = routine_.definedLabels.find(number); defined != routine_.definedLabels.end()) {
        return defined->second - CodeOffset();
    }
    routine_.pendingBranches.push_back({number, CodeOffset()});
    return 0;
}

// Points a pending branch, conditional or not, at the current offset.
void CGPPC::CompleteBranch(uint32_t branch, int checkLine) {
    const uint32_t distance = CodeOffset() - branch;
    if (Verify(distance <= INT16_MAX, kUnit, checkLine)) PatchWord(branch, ReadWord(branch) | distance);
}

void CGPPC::GenJump(const IRInstruction& instruction) { B(LabelDisplacement(instruction.c)); }

// Too far back for a conditional branch, the opposite one jumps over an unconditional one.
void CGPPC::GenConditionalJump(const IRInstruction& instruction, Condition condition) {
    auto [left, right] = LoadPair(instruction);
    routine_.conditionRegisterUsed = true;
    Cmpw(cr0, left, right);

    const int32_t displacement = LabelDisplacement(instruction.c);
    if (displacement >= INT16_MIN) return Bc(condition.holdsIf, condition.bit, displacement);
    Bc(condition.holdsIf == BranchIf::Set ? BranchIf::Clear : BranchIf::Set, condition.bit, kOverNextWord);
    B(displacement - kWordLength);
}

// Islands move the end of the code, so the search starts over after each. Once 3,584 labels are waited for at once,
// the islands of one walk fill the whole distance themselves, and more would follow for ever; and the islands for
// the branches of one stretch must all lie within their reach. Past either the routine is refused, as too much for
// the branches of this processor.
void CGPPC::ResolveDistantBranches() {
    if (CodeOffset() < kIslandDistance || CodeOffset() - routine_.lengthAtBranchCheck < kBranchCheckInterval) return;
    routine_.lengthAtBranchCheck = CodeOffset();

    auto isDistant = [this](const LabelOffset& pending) { return CodeOffset() - pending.offset >= kIslandDistance; };
    const uint32_t failuresBefore = FailedAssertionCount(), walkStart = CodeOffset();
    while (!HasOverflowed() && FailedAssertionCount() == failuresBefore) {
        auto distant = std::ranges::find_if(routine_.pendingBranches, isDistant);
        if (distant == routine_.pendingBranches.end()) return;
        const uint32_t island = CodeOffset() + kWordLength;
        if (distant->offset >= walkStart || island - distant->offset > INT16_MAX) {
            return Refuse(CompileError::ParserStackOverflow);
        }
        PlaceBranchIsland(distant->label);
    }
}

// Every branch that waits for the label goes by the same island, so that a Select of any number of cases, whose cases
// all end in a jump to its end, needs one island at a time.
void CGPPC::PlaceBranchIsland(int32_t label) {
    B(kOverNextWord);
    CompleteBranchesTo(label, 1376);
    routine_.pendingBranches.push_back({label, CodeOffset()});
    B(0);
}

}  // namespace qz
