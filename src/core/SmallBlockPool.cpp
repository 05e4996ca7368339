#include "core/SmallBlockPool.h"

#include <cstdlib>

// Free blocks are poisoned, so that the sanitizer catches a string used after its release.
#include "core/Poisoning.h"

namespace qz {
namespace {

constexpr int32_t kWordSize = 4;
constexpr int32_t kClassCount = 64;
constexpr int32_t kLargestPooledSize = (kClassCount - 1) * kWordSize;
constexpr int32_t kChunkSize = 8192;

struct FreeBlock {
    FreeBlock* next;
};

// There is no lock: the host's thread and a script's worker never run at the same time.
struct SmallBlockPool {
    FreeBlock* freeLists[kClassCount];  // by size in words
    char* chunk;
    int32_t bytesLeft;
};

constinit SmallBlockPool pool{};

int32_t WordsFor(int32_t size) { return (size + kWordSize - 1) / kWordSize; }

// What is left of a chunk that is too small is abandoned.
void* CutFromChunk(int32_t size) {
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

void* SmallBlockAlloc(int32_t size) {
    if (size <= 0) return nullptr;
    if (size > kLargestPooledSize) return LargeBlockAlloc(size);

    int32_t words = WordsFor(size);
    FreeBlock* block = pool.freeLists[words];
    if (!block) return CutFromChunk(words * kWordSize);
    ASAN_UNPOISON_MEMORY_REGION(block, words * kWordSize);
    pool.freeLists[words] = block->next;
    return block;
}

void SmallBlockFree(void* block, int32_t size) {
    if (!block) return;
    if (size > kLargestPooledSize) return LargeBlockFree(block);

    int32_t words = WordsFor(size);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.freeLists[words];
    pool.freeLists[words] = freed;
    ASAN_POISON_MEMORY_REGION(block, words * kWordSize);
}

void* LargeBlockAlloc(uint32_t size) { return std::malloc(size); }

void* LargeBlockResize(void* block, uint32_t size) { return std::realloc(block, size); }

void LargeBlockFree(void* block) { std::free(block); }

}  // namespace qz
