#include "platform/ExecutableMemory.h"

#include <sys/mman.h>

namespace qz::platform {

ExecutableMemory::ExecutableMemory(size_t size) {
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) bytes_ = {static_cast<uint8_t*>(pages), size};
}

ExecutableMemory::~ExecutableMemory() {
    if (*this) munmap(bytes_.data(), bytes_.size());
}

bool ExecutableMemory::Seal() { return mprotect(bytes_.data(), bytes_.size(), PROT_READ | PROT_EXEC) == 0; }

}  // namespace qz::platform
