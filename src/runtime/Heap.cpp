#include "runtime/Heap.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qz::runtime {

// What is left of a chunk that is too small is abandoned. A chunk that cannot be had leaves the pool as it was.
void* ObjectPool::CutFromChunk(ObjectPool& pool, int32_t size) {
    int32_t blockSize = GrainsFor(size) * kGrain;
    if (pool.uncutBytes_ < blockSize) {
        auto* chunk = static_cast<ChunkLink*>(AllocateBlock(sizeof(ChunkLink) + kChunkSize));
        if (!chunk) return nullptr;
        chunk->next = std::exchange(pool.chunks_, chunk);
        pool.uncut_ = reinterpret_cast<char*>(chunk + 1);
        pool.uncutBytes_ = kChunkSize;
        ASAN_POISON_MEMORY_REGION(pool.uncut_, kChunkSize);
    }
    void* block = pool.uncut_;
    pool.uncut_ += blockSize;
    pool.uncutBytes_ -= blockSize;
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

void ObjectPool::FreeAll() {
    while (ChunkLink* chunk = chunks_) {
        chunks_ = chunk->next;
        ASAN_UNPOISON_MEMORY_REGION(chunk + 1, kChunkSize);
        FreeBlock(chunk);
    }
    std::fill(std::begin(freeLists_), std::end(freeLists_), nullptr);
    uncut_ = nullptr;
    uncutBytes_ = 0;
}

}  // namespace qz::runtime
