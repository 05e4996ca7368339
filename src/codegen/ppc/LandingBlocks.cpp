// The generator's half of exceptions. A call that may raise, and that a Catch is still to cover, is followed by a block
// which the normal path jumps over. A raise finds it through the return address, and returns to its landing code.
//
//      0   b    +24
//      4   the marker, once there is a handler
//      8   from r1 to the handler's variable, in the high half; 0 when it has none
//     12   0
//     16   lwz  r2, 20(r1)      the landing code
//     20   b    handler
#include "codegen/ppc/CGPPC.h"

namespace qz {
namespace {

constexpr uint32_t kMarkerOffset = 4;
constexpr uint32_t kVariableOffset = 8;
constexpr uint32_t kLandingCodeOffset = 16;
constexpr uint32_t kHandlerBranchOffset = 20;
constexpr uint32_t kBlockLength = 24;

constexpr uint32_t kHandlerMarker = 0x411;

}  // namespace

void CGPPC::EmitTryLandingBlock() {
    if (routine_.handlersAhead == 0) return;
    routine_.landingSites.push_back(CodeOffset());
    routine_.hasLandingBlocks = true;

    B(kBlockLength);
    for (uint32_t offset = kMarkerOffset; offset < kLandingCodeOffset; offset += kWordLength) EmitWord(0);
    Lwz(r2, r1, kSavedDataBlock);
    B(0);
}

// As at a label, control arrives from elsewhere, and a raise has written the variable behind the registers' backs.
void CGPPC::GenCatch(const IRInstruction& instruction) {
    if (instruction.c != NilOperand) GenJump(instruction);
    ForgetRegisters();
    Operand variable = instruction.a;
    if (variable != NilOperand && IsLocal(variable) && !StaysNear(ProvisionalDisplacement(*variable->owner))) {
        CatchIntoFarVariable(*variable->owner);
    } else {
        PatchTryLandingBlocks(variable);
    }
    if (Verify(routine_.handlersAhead > 0, kUnit, 2846)) --routine_.handlersAhead;
}

// A landing block names a variable with a halfword, which does not reach far into a large frame. There the raise
// leaves the exception in a slot near the linkage area, and the handler moves it on:
//
//              b     over            the code that falls into the handler has caught nothing
//     handler: lwz   r0, <slot>(r1)
//              addis r11, r1, <high half>
//              stw   r0, <low half>(r11)
//     over:
void CGPPC::CatchIntoFarVariable(const SymbolEntry& variable) {
    constexpr int32_t kOverMove = 4 * kWordLength;
    B(kOverMove);
    routine_.hasCaughtSlot = true;
    for (uint32_t block : routine_.landingSites) routine_.caughtSites.push_back(block + kVariableOffset);
    PatchTryLandingBlocks(NilOperand);

    routine_.caughtSites.push_back(CodeOffset() + sizeof(uint16_t));
    Lwz(r0, r1, 0);
    EmitMove(kStoreWord, r0, FrameAddress(ProvisionalDisplacement(variable)));
}

// The handler begins at the current offset.
void CGPPC::PatchTryLandingBlocks(Operand variable) {
    if (!Verify(variable == NilOperand || IsLocal(variable), kUnit, 1257)) return;
    for (uint32_t block : routine_.landingSites) PatchTryLandingBlock(block, CodeOffset(), variable);
    routine_.landingSites.clear();
}

void CGPPC::PatchTryLandingBlock(uint32_t block, uint32_t handler, Operand variable) {
    const uint32_t branch = block + kHandlerBranchOffset;
    PatchWord(block + kMarkerOffset, kHandlerMarker);
    PatchWord(branch, ReadWord(branch) | ((handler - branch) & kFarBranchMask));
    if (variable == NilOperand) return;

    // A frame site is completed in its low half, so this one starts half a word early.
    PatchHalf(block + kVariableOffset, ProvisionalDisplacement(*variable->owner));
    routine_.frameSites.push_back(block + kVariableOffset - sizeof(uint16_t));
}

}  // namespace qz
