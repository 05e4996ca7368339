#include "core/SmallBlockPool.h"

#include <cstdlib>

namespace qz {
namespace {

constexpr int32_t kChunkSize = 8192;

// What is left of a chunk that is too small is abandoned.
void* CutFromChunk(int32_t size) {
    SmallBlockPool& pool = smallBlockPool;
    if (pool.bytesLeft < size) {
        void* chunk = LargeBlockAlloc(kChunkSize);
        if (!chunk) return nullptr;
        pool.chunk = static_cast<char*>(chunk);
        pool.bytesLeft = kChunkSize;
    }
    void* block = pool.chunk;
    pool.chunk += size;
    pool.bytesLeft -= size;
    return block;
}

}  // namespace

constinit SmallBlockPool smallBlockPool{};

void* SmallBlockAllocSlowly(int32_t size) {
    if (size <= 0) return nullptr;
    if (!SmallBlockPool::IsPooled(size)) return LargeBlockAlloc(size);
    return CutFromChunk(SmallBlockPool::ClassOf(size) * SmallBlockPool::kWordSize);
}

void* LargeBlockAlloc(uint32_t size) { return std::malloc(size); }

void* LargeBlockResize(void* block, uint32_t size) { return std::realloc(block, size); }

void LargeBlockFree(void* block) { std::free(block); }

}  // namespace qz
