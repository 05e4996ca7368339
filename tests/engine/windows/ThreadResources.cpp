#include "engine/ThreadResources.h"

#include <windows.h>

namespace qz::test {

// Handles are small multiples of four. They are probed, since Wine does not count them.
int CountThreadResources() {
    constexpr uintptr_t kHandleStep = 4;
    constexpr uintptr_t kHandleLimit = 0x4000;
    int count = 0;
    for (uintptr_t handle = kHandleStep; handle < kHandleLimit; handle += kHandleStep) {
        DWORD flags;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) != 0;
    }
    return count;
}

}  // namespace qz::test
