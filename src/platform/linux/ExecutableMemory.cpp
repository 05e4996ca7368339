#include "platform/ExecutableMemory.h"

#include <sys/mman.h>

#include <algorithm>

namespace qz::platform {

ExecutableMemory::ExecutableMemory(size_t size, size_t room) {
    room = std::max(size, room);
    void* pages = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    bytes_ = {static_cast<uint8_t*>(pages), size};
    room_ = room;
}

ExecutableMemory::~ExecutableMemory() {
    if (*this) munmap(bytes_.data(), room_);
}

bool ExecutableMemory::Seal() {
    sealed_ = mprotect(bytes_.data(), room_, PROT_READ | PROT_EXEC) == 0;
    return sealed_;
}

bool ExecutableMemory::Reopen(size_t size) {
    if (!*this || size == 0 || size > room_) return false;
    if (sealed_) {
        if (mprotect(bytes_.data(), room_, PROT_READ | PROT_WRITE) != 0) return false;
        std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
        sealed_ = false;
    }
    bytes_ = {bytes_.data(), size};
    return true;
}

}  // namespace qz::platform
