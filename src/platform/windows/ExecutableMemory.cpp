#include "platform/ExecutableMemory.h"

#include <windows.h>

namespace qz::platform {

ExecutableMemory::ExecutableMemory(size_t size) {
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages) bytes_ = {static_cast<uint8_t*>(pages), size};
}

ExecutableMemory::~ExecutableMemory() {
    if (*this) VirtualFree(bytes_.data(), 0, MEM_RELEASE);
}

bool ExecutableMemory::Seal() {
    DWORD formerProtection;
    return VirtualProtect(bytes_.data(), bytes_.size(), PAGE_EXECUTE_READ, &formerProtection) &&
           FlushInstructionCache(GetCurrentProcess(), bytes_.data(), bytes_.size());
}

}  // namespace qz::platform
