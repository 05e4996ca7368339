#include "platform/Stack.h"

#include <windows.h>

namespace qz::platform {

// A stack is one reservation, which is committed from the top down.
uintptr_t StackEnd() {
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(__builtin_frame_address(0), &region, sizeof region)) return 0;
    return reinterpret_cast<uintptr_t>(region.AllocationBase);
}

}  // namespace qz::platform
