// The allocator of string records and buffers: free lists in 4-byte size classes, cut from large chunks.
//
// Strings cross between the host and the plug-in, and whichever side drops the last reference frees the blocks into
// its own lists. That is sound only because no chunk ever goes back to the heap.
//
// A string costs two blocks to make and two to free, and scripts make one at nearly every step, so the common case, a
// class whose free list has a block, is written here to be expanded where it is used; the rest takes a call. The build
// exports nothing of a module but its entry, so the plug-in's pool stays its own all the same, never its host's.
#pragma once

#include <cstdint>
#include <cstring>

// Free blocks are poisoned, so that the sanitizer catches a string used after its release.
#include "core/Poisoning.h"

namespace qz {

struct SmallBlockPool {
    static constexpr int32_t kWordSize = 4;
    static constexpr int32_t kClassCount = 64;
    static constexpr int32_t kLargestPooledSize = (kClassCount - 1) * kWordSize;

    struct FreeBlock {
        FreeBlock* next;
    };

    // The class of a size from 1 to kLargestPooledSize, which is its size in words.
    static constexpr uint32_t ClassOf(int32_t size) {
        return (static_cast<uint32_t>(size) + kWordSize - 1) / kWordSize;
    }
    // Whether a size is one that the lists serve.
    static constexpr bool IsPooled(int32_t size) {
        return static_cast<uint32_t>(size) - 1 < static_cast<uint32_t>(kLargestPooledSize);
    }

    // There is no lock: the host's thread and a script's worker never run at the same time.
    FreeBlock* freeLists[kClassCount];  // by class
    char* chunk;
    int32_t bytesLeft;
};

// The one pool of the library, defined in SmallBlockPool.cpp.
extern SmallBlockPool smallBlockPool;

// Where the free list of the class is empty, the size is not pooled, or it is 0 or less.
void* SmallBlockAllocSlowly(int32_t size);

// Null for a size of 0 or less, and when memory has run out. The block holds whatever it last held.
inline void* SmallBlockAlloc(int32_t size) {
    if (!SmallBlockPool::IsPooled(size)) return SmallBlockAllocSlowly(size);
    SmallBlockPool::FreeBlock*& list = smallBlockPool.freeLists[SmallBlockPool::ClassOf(size)];
    SmallBlockPool::FreeBlock* block = list;
    if (!block) return SmallBlockAllocSlowly(size);
    ASAN_UNPOISON_MEMORY_REGION(block, SmallBlockPool::ClassOf(size) * SmallBlockPool::kWordSize);
    list = block->next;
    return block;
}

// The general heap, which also serves the sizes that are too large for the pool.
void* LargeBlockAlloc(uint32_t size);
void LargeBlockFree(void* block);

// `size` must be the size that was asked for. Accepts null.
inline void SmallBlockFree(void* block, int32_t size) {
    if (!block) return;
    if (!SmallBlockPool::IsPooled(size)) {
        // A size of 0 or less was never handed out.
        if (size > 0) LargeBlockFree(block);
        return;
    }
    SmallBlockPool::FreeBlock*& list = smallBlockPool.freeLists[SmallBlockPool::ClassOf(size)];
    auto* freed = static_cast<SmallBlockPool::FreeBlock*>(block);
    freed->next = list;
    list = freed;
    ASAN_POISON_MEMORY_REGION(block, SmallBlockPool::ClassOf(size) * SmallBlockPool::kWordSize);
}

// Keeps the contents up to the smaller size. Null when memory has run out, and then the block stays as it was. A large
// block grows and shrinks where it lies where the system can manage that, without a copy and without a second block
// for a time.
void* LargeBlockResize(void* block, uint32_t size);

// These do nothing for a count of 0 or less.
inline void FillBytes(void* destination, uint8_t value, int32_t count) {
    if (count > 0) std::memset(destination, value, count);
}
inline void ZeroBytes(void* destination, int32_t count) { FillBytes(destination, 0, count); }

// The ranges may overlap.
inline void CopyBytes(void* destination, const void* source, int32_t count) {
    if (count > 0) std::memmove(destination, source, count);
}

}  // namespace qz
