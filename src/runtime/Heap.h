// The memory of objects, arrays and class records.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace qz::runtime {

constexpr uint64_t kLargestBlock = INT32_MAX;

// Null when memory has run out. The size is wide so that a caller's arithmetic cannot wrap to something small.
inline void* AllocateBlock(uint64_t size) {
    return size <= kLargestBlock ? ::operator new(size, std::nothrow) : nullptr;
}

inline void* AllocateZeroedBlock(uint64_t size) {
    void* block = AllocateBlock(size);
    return block ? std::memset(block, 0, size) : nullptr;
}

inline void FreeBlock(void* block) { ::operator delete(block); }

}  // namespace qz::runtime
