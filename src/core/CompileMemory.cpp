#include "core/CompileMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

// Free bytes and those not yet cut are poisoned.
#include "core/Poisoning.h"

namespace qz {
namespace {

// There is no lock: only one thread compiles at a time, as the compiler's state is the process's.
constinit CompileMemory* current = nullptr;

size_t Grains(size_t size, size_t grain) { return (std::max<size_t>(size, 1) + grain - 1) / grain; }

}  // namespace

CompileMemory::CompileMemory() : enclosing_(std::exchange(current, this)) {}

CompileMemory::~CompileMemory() {
    current = enclosing_;
    for (int i = 0; i < blockCount_; ++i) {
        ASAN_UNPOISON_MEMORY_REGION(blocks_[i].start, blocks_[i].size);
        ::operator delete(blocks_[i].start);
    }
}

void* CompileMemory::Allocate(size_t size) {
    if (!current || size > kLargestObject) return ::operator new(size);
    void* block = current->Take(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void CompileMemory::Free(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kLargestObject) return ::operator delete(block);
    for (CompileMemory* memory = current; memory; memory = memory->enclosing_) {
        if (!memory->Owns(block)) continue;
        memory->Give(block, size);
        return;
    }
    ::operator delete(block);
}

void* CompileMemory::Take(size_t size) {
    size_t grains = Grains(size, kGrain);
    FreeObject*& list = freeLists_[grains - 1];
    if (FreeObject* object = list) {
        ASAN_UNPOISON_MEMORY_REGION(object, size);
        list = object->next;
        return object;
    }

    size_t bytes = grains * kGrain;
    if (roomLeft_ < bytes && !CutNewBlock(bytes)) return nullptr;
    char* object = room_;
    room_ += bytes;
    roomLeft_ -= bytes;
    ASAN_UNPOISON_MEMORY_REGION(object, size);
    return object;
}

void CompileMemory::Give(void* block, size_t size) {
    size_t grains = Grains(size, kGrain);
    auto* object = static_cast<FreeObject*>(block);
    ASAN_UNPOISON_MEMORY_REGION(object, sizeof(FreeObject));
    object->next = std::exchange(freeLists_[grains - 1], object);
    ASAN_POISON_MEMORY_REGION(object, grains * kGrain);
}

// Most of what is given back was taken from the block being cut, and the rest most often near the last one found, so
// those two are tried before the search. One unsigned comparison of the distance from a block's start tells both ends.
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
    return true;
}

}  // namespace qz
