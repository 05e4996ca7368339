// The generator's half of exceptions. Every call is followed by a TryLandingBlock, and a Catch points the blocks of
// the calls before it at its handler. Those after a routine's last Catch stay unmarked, and a raise passes them by.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "codegen/ia32/CGIA32.h"
#include "runtime/TryLandingBlock.h"

namespace qz {

using runtime::TryLandingBlock;

void CGIA32::EmitTryLandingBlock(int32_t argumentBytes, bool floatResult) {
    if (!IsRoutineOpen(1003)) return;
    routine_.landingSites.push_back({CodeOffset(), floatResult});

    TryLandingBlock block;
    block.argumentBytes = argumentBytes;
    currentCode_->AppendBytes({reinterpret_cast<const uint8_t*>(&block), sizeof block});
}

void CGIA32::GenCatch(const IRInstruction& instruction) {
    if (instruction.c != NilOperand) GenJump(instruction);
    ForgetRegisters();

    // A routine that raises still returns, with its result in st(0), and landing skips the store that would pop it.
    // Eight of those would fill the x87 stack, the host's too. To free an empty register does no harm.
    const bool resultMayLinger = std::ranges::any_of(routine_.landingSites, &LandingSite::floatResult);
    PatchTryLandingBlocks(instruction.a);
    if (resultMayLinger) Ffree();
}

// The handler begins at the current offset.
void CGIA32::PatchTryLandingBlocks(Operand variable) {
    if (!IsRoutineOpen(1044)) return;
    const bool hasVariable = variable != NilOperand;
    if (hasVariable && !Verify(IsLocal(variable), kUnit, 1050)) return;

    const int32_t displacement = hasVariable ? FrameDisplacement(*variable->owner) : 0;
    for (const LandingSite& site : routine_.landingSites) PatchTryLandingBlock(site.offset, CodeOffset(), displacement);
    routine_.landingSites.clear();
}

void CGIA32::PatchTryLandingBlock(uint32_t block, uint32_t handler, int32_t variableDisplacement) {
    CodeObject& code = *currentCode_;
    code.Write32(block + offsetof(TryLandingBlock, marker), TryLandingBlock::kHandlerMarker);
    code.Write32(block + offsetof(TryLandingBlock, handlerDisplacement), handler - (block + sizeof(TryLandingBlock)));
    if (std::in_range<decltype(TryLandingBlock::variableDisplacement)>(variableDisplacement)) {
        code.Write16(block + offsetof(TryLandingBlock, variableDisplacement), variableDisplacement);
    } else {
        code.Write32(block + offsetof(TryLandingBlock, farVariableDisplacement), variableDisplacement);
    }
}

}  // namespace qz
