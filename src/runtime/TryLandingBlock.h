// The block that follows every call in IA-32 code, by which an exception finds its handler without any table.
//
//         call routine
//         add  esp, n          only when there are arguments to remove
//         jmp  short done      a normal return skips the block
//         <marker, and where the handler's variable is>
//         add  esp, n          a raise makes the call return here instead
//         jmp  handler
//     done:
//
// The generator emits a block as it is initialised here and completes it when it reaches the handler that covers the
// call. The raise only reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz::runtime {

#pragma pack(push, 1)
struct TryLandingBlock {
    static constexpr uint16_t kJumpOverBlock = 0x17EB;  // EB 17
    static constexpr uint16_t kAddEsp = 0xC481;         // 81 C4
    static constexpr uint8_t kJump = 0xE9;
    static constexpr uint32_t kHandlerMarker = 0x411;

    uint16_t jumpOverBlock = kJumpOverBlock;
    uint32_t marker = 0;  // kHandlerMarker once a handler covers the call

    // From ebp to the handler's exception variable, so negative. The far field serves when the near one is too
    // narrow. The one that is not used stays 0, and both do for a handler without a variable.
    int16_t variableDisplacement = 0;
    uint16_t reserved = 0;
    int32_t farVariableDisplacement = 0;

    uint16_t addEsp = kAddEsp;
    uint32_t argumentBytes = 0;
    uint8_t jump = kJump;
    int32_t handlerDisplacement = 0;  // from the end of the block
};
#pragma pack(pop)

// Where a raise makes the call return to.
constexpr size_t kLandingCodeOffset = offsetof(TryLandingBlock, addEsp);

static_assert(sizeof(TryLandingBlock) == 25 && kLandingCodeOffset == 14);
static_assert(offsetof(TryLandingBlock, marker) == 2 && offsetof(TryLandingBlock, variableDisplacement) == 6);
static_assert(offsetof(TryLandingBlock, farVariableDisplacement) == 10);
static_assert(offsetof(TryLandingBlock, argumentBytes) == 16 && offsetof(TryLandingBlock, handlerDisplacement) == 21);

}  // namespace qz::runtime
