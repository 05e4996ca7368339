#include "support/windows/Redirect.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qz::test {

void RedirectSystemFunction(const char* library, const char* name, void* replacement) {
    constexpr uint8_t kJump = 0xE9;
    constexpr size_t kJumpSize = 5;

    auto* entry = reinterpret_cast<uint8_t*>(GetProcAddress(LoadLibraryA(library), name));
    DWORD protection;
    if (!entry || !VirtualProtect(entry, kJumpSize, PAGE_EXECUTE_READWRITE, &protection)) std::abort();
    uintptr_t distance = reinterpret_cast<uintptr_t>(replacement) - reinterpret_cast<uintptr_t>(entry + kJumpSize);
    entry[0] = kJump;
    std::memcpy(entry + 1, &distance, sizeof distance);
    VirtualProtect(entry, kJumpSize, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), entry, kJumpSize);
}

}  // namespace qz::test
