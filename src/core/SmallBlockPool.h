// The allocator of string records and buffers: free lists in 4-byte size classes, cut from large chunks.
//
// Strings cross between the host and the plug-in, and whichever side drops the last reference frees the blocks into
// its own lists. That is sound only because no chunk ever goes back to the heap.
#pragma once

#include <cstdint>
#include <cstring>

namespace qz {

// Null for a size of 0 or less, and when memory has run out. The block holds whatever it last held.
void* SmallBlockAlloc(int32_t size);

// `size` must be the size that was asked for. Accepts null.
void SmallBlockFree(void* block, int32_t size);

// The general heap, which also serves the sizes that are too large for the pool.
void* LargeBlockAlloc(uint32_t size);
void LargeBlockFree(void* block);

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
