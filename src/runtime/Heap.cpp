#include "runtime/Heap.h"

#include <algorithm>
#include <iterator>

namespace qz::runtime {

// Where the heap cannot give a whole chunk, it is asked for less, down to a single block, so that objects fill the
// memory as far as they would as blocks of the heap. A chunk that cannot be had at all leaves the pool as it was.
bool ObjectPool::AddChunk(ObjectPool& pool, int32_t blockSize) {
    for (int32_t chunkSize = kChunkSize;; chunkSize = std::max(chunkSize / 2, blockSize)) {
        if (auto* chunk = static_cast<ChunkLink*>(AllocateBlock(sizeof(ChunkLink) + chunkSize))) {
            *chunk = {.next = pool.chunks_, .size = chunkSize};
            pool.chunks_ = chunk;
            pool.uncut_ = reinterpret_cast<char*>(chunk + 1);
            pool.uncutBytes_ = chunkSize;
            ASAN_POISON_MEMORY_REGION(pool.uncut_, chunkSize);
            return true;
        }
        if (chunkSize == blockSize) return false;
    }
}

// What is left of a chunk that is too small is abandoned.
void* ObjectPool::CutFromChunk(ObjectPool& pool, int32_t size) {
    int32_t blockSize = GrainsFor(size) * kGrain;
    if (pool.uncutBytes_ < blockSize && !AddChunk(pool, blockSize)) return nullptr;
    void* block = pool.uncut_;
    pool.uncut_ += blockSize;
    pool.uncutBytes_ -= blockSize;
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

void ObjectPool::FreeAll() {
    while (ChunkLink* chunk = chunks_) {
        chunks_ = chunk->next;
        ASAN_UNPOISON_MEMORY_REGION(chunk + 1, chunk->size);
        FreeBlock(chunk);
    }
    std::fill(std::begin(freeLists_), std::end(freeLists_), nullptr);
    uncut_ = nullptr;
    uncutBytes_ = 0;
}

}  // namespace qz::runtime
