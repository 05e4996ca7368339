#include "platform/ExecutableMemory.h"

#include <windows.h>

#include <algorithm>

namespace qz::platform {

ExecutableMemory::ExecutableMemory(size_t size, size_t room) {
    room = std::max(size, room);
    void* pages = VirtualAlloc(nullptr, room, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages) return;
    bytes_ = {static_cast<uint8_t*>(pages), size};
    room_ = room;
}

ExecutableMemory::~ExecutableMemory() {
    if (*this) VirtualFree(bytes_.data(), 0, MEM_RELEASE);
}

bool ExecutableMemory::Seal() {
    DWORD formerProtection;
    sealed_ = VirtualProtect(bytes_.data(), room_, PAGE_EXECUTE_READ, &formerProtection) &&
              FlushInstructionCache(GetCurrentProcess(), bytes_.data(), bytes_.size());
    return sealed_;
}

bool ExecutableMemory::Reopen(size_t size) {
    if (!*this || size == 0 || size > room_) return false;
    if (sealed_) {
        DWORD formerProtection;
        if (!VirtualProtect(bytes_.data(), room_, PAGE_READWRITE, &formerProtection)) return false;
        std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
        sealed_ = false;
    }
    bytes_ = {bytes_.data(), size};
    return true;
}

}  // namespace qz::platform
