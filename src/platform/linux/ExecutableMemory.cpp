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

bool ExecutableMemory::Seal() { return mprotect(bytes_.data(), bytes_.size(), PROT_READ | PROT_EXEC) == 0; }

bool ExecutableMemory::Reopen(size_t size) {
    if (!*this || size == 0 || size > room_) return false;
    if (mprotect(bytes_.data(), bytes_.size(), PROT_READ | PROT_WRITE) != 0) return false;
    bytes_ = {bytes_.data(), size};
    return true;
}

}  // namespace qz::platform
