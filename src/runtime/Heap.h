// The memory of objects, arrays and class records.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

// Free blocks of the pool are poisoned, so that the sanitizer catches an object used after its release.
#include "core/Poisoning.h"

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

// Objects come and go by the thousand, and most are a few words long, so a run cuts them from chunks of its own
// rather than asking the heap for each one. Each size has a list of the blocks that were given back. A larger object
// goes to the heap.
//
// The chunks go back to the heap all at once, when the run frees its class records: no object can outlive the records
// of its class, and so whatever an abandoned run or a cycle of references left alive goes with them.
class ObjectPool {
public:
    // Blocks are rounded up to a multiple of this, and so begin at one, as the heap's do.
    static constexpr int32_t kGrain = 8;
    static constexpr int32_t kLargestPooledSize = 256;

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // For a size above 0. Null without memory, and then nothing has changed. The block holds whatever it last held.
    void* Allocate(int32_t size) {
        if (size > kLargestPooledSize) return AllocateBlock(size);
        FreeLink*& list = freeLists_[GrainsFor(size)];
        if (!list) return CutFromChunk(*this, size);
        FreeLink* block = list;
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        list = block->next;
        return block;
    }

    // `size` must be the one that the block was allocated with.
    void Free(void* block, int32_t size) {
        if (size > kLargestPooledSize) return FreeBlock(block);
        FreeLink*& list = freeLists_[GrainsFor(size)];
        auto* freed = static_cast<FreeLink*>(block);
        freed->next = list;
        list = freed;
        ASAN_POISON_MEMORY_REGION(block, GrainsFor(size) * kGrain);
    }

    // Also gives back the blocks that are still in use.
    void FreeAll();

private:
    struct FreeLink {
        FreeLink* next;
    };

    // Precedes the blocks of a chunk, and keeps them at the grain.
    struct alignas(kGrain) ChunkLink {
        ChunkLink* next;
        int32_t size;  // of the blocks that follow
    };

    static constexpr int32_t kChunkSize = 16 * 1024;
    static constexpr int32_t kListCount = kLargestPooledSize / kGrain + 1;

    // Unsigned, for a shift: every size that reaches it is positive.
    static int32_t GrainsFor(int32_t size) { return static_cast<uint32_t>(size + kGrain - 1) / kGrain; }

    // Not a member function: a call with `this` in a register makes the 32-bit Windows compiler realign the caller's
    // stack behind a copy of its return address, where a raise cannot find it.
    static void* CutFromChunk(ObjectPool& pool, int32_t size);
    static bool AddChunk(ObjectPool& pool, int32_t blockSize);

    FreeLink* freeLists_[kListCount] = {};  // by size in grains
    ChunkLink* chunks_ = nullptr;
    char* uncut_ = nullptr;  // in the newest chunk
    int32_t uncutBytes_ = 0;
};

}  // namespace qz::runtime
