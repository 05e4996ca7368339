#include "core/CompileMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

// Free bytes and those not yet cut are poisoned.
#include "core/Poisoning.h"

namespace qz {

constinit uint8_t CompileMemory::pageDepths_[kPageCount] = {};
constinit CompileMemory* CompileMemory::open_[kDeepestMarked + 1] = {};
constinit CompileMemory* CompileMemory::current_ = nullptr;

CompileMemory::CompileMemory() : enclosing_(std::exchange(current_, this)) {
    bool marked = !enclosing_ || (enclosing_->depth_ && enclosing_->depth_ < kDeepestMarked);
    depth_ = marked ? (enclosing_ ? enclosing_->depth_ + 1 : 1) : 0;
    if (depth_) open_[depth_] = this;
}

CompileMemory::~CompileMemory() {
    current_ = enclosing_;
    open_[depth_] = nullptr;
    for (int i = 0; i < blockCount_; ++i) {
        MarkPages(blocks_[i], 0);
        ASAN_UNPOISON_MEMORY_REGION(blocks_[i].start, blocks_[i].size);
        ::operator delete(blocks_[i].start);
    }
}

void* CompileMemory::AllocateSlowly(size_t size) {
    if (!current_ || size > kLargestObject) return ::operator new(size);
    void* block = current_->Take(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void CompileMemory::FreeSlowly(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kLargestObject) return ::operator delete(block);
    if (CompileMemory* owner = OwnerOf(block)) return owner->Give(block, size);
    for (CompileMemory* memory = current_; memory; memory = memory->enclosing_) {
        if (memory->Owns(block)) return memory->Give(block, size);
    }
    ::operator delete(block);
}

void* CompileMemory::Take(size_t size) {
    FreeObject*& list = freeLists_[ClassOf(size)];
    if (FreeObject* object = list) {
        ASAN_UNPOISON_MEMORY_REGION(object, size);
        list = object->next;
        return object;
    }

    size_t bytes = (ClassOf(size) + 1) * kGrain;
    if (roomLeft_ < bytes && !CutNewBlock(bytes)) return nullptr;
    char* object = room_;
    room_ += bytes;
    roomLeft_ -= bytes;
    ASAN_UNPOISON_MEMORY_REGION(object, size);
    return object;
}

void CompileMemory::Give(void* block, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeObject));
    Push(block, size);
    ASAN_POISON_MEMORY_REGION(block, (ClassOf(size) + 1) * kGrain);
}

// For the objects at the ends of the blocks. Those of the block being cut were most often taken not long before, and
// the rest lie near the last one found, so those two are tried before the search. One unsigned comparison of the
// distance from a block's start tells both ends.
bool CompileMemory::Owns(const void* block) const {
    auto byte = reinterpret_cast<uintptr_t>(block);
    auto holds = [byte](const Block& candidate) {
        return byte - reinterpret_cast<uintptr_t>(candidate.start) < candidate.size;
    };
    if (holds(newest_)) return true;
    if (lastOwner_ < blockCount_ && holds(blocks_[lastOwner_])) return true;
    const Block* after = std::upper_bound(blocks_, blocks_ + blockCount_, static_cast<const char*>(block),
                                          [](const char* byte, const Block& block) { return byte < block.start; });
    if (after == blocks_ || !holds(after[-1])) return false;
    lastOwner_ = static_cast<int>(after - blocks_) - 1;
    return true;
}

// What is left of the block before is abandoned: less than the largest object.
bool CompileMemory::CutNewBlock(size_t atLeast) {
    if (blockCount_ == kMostBlocks) return false;
    uint64_t size = blockCount_ < kUsualBlocks ? std::min(kFirstBlock << blockCount_, kUsualBlock)
                                               : uint64_t(kUsualBlock) << (blockCount_ - kUsualBlocks + 1);
    size = std::max<uint64_t>(size, atLeast);
    if (size > PTRDIFF_MAX) return false;
    auto bytes = static_cast<size_t>(size);
    auto* start = static_cast<char*>(::operator new(bytes, std::nothrow));
    if (!start) return false;

    ASAN_POISON_MEMORY_REGION(start, bytes);
    Block* place = std::upper_bound(blocks_, blocks_ + blockCount_, start,
                                    [](const char* start, const Block& block) { return start < block.start; });
    std::move_backward(place, blocks_ + blockCount_, blocks_ + blockCount_ + 1);
    *place = {start, bytes};
    newest_ = *place;
    ++blockCount_;
    blockBytes_ += bytes;
    room_ = start;
    roomLeft_ = bytes;
    if (depth_) MarkPages(newest_, depth_);
    return true;
}

// Only the pages that the block holds whole: the heap or another block may have the rest of one at either end.
void CompileMemory::MarkPages(const Block& block, uint8_t depth) {
    auto start = reinterpret_cast<uintptr_t>(block.start);
    uintptr_t first = (start + kPageSize - 1) >> kPageShift;
    uintptr_t end = (start + block.size) >> kPageShift;
    if (first < end) std::fill(pageDepths_ + first, pageDepths_ + end, depth);
}

}  // namespace qz
