/*
 * Sums the sizes of the private regions whose current protection lets code run.
 */
#include "engine/ExecutableBytes.h"

#include <windows.h>

namespace qz::test {

size_t CountExecutableBytes() {
    constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE;
    size_t bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    // VirtualQuery returns 0 once the address lies beyond what it can describe, which ends the
    // walk.
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region); address += region.RegionSize) {
        if (region.Type == MEM_PRIVATE && (region.Protect & kExecutable)) bytes += region.RegionSize;
    }
    return bytes;
}

}  // namespace qz::test
