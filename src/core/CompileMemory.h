// The memory of one compile: what it makes for itself alone, and drops by the time it ends.
//
// A compile makes and drops millions of small objects (values, instructions, scopes, symbols, declarations). From the
// process's heap they would take the application's own free blocks, and what they leave behind when the compile ends
// lies scattered among the blocks that live on: a heap that no longer shrinks, and a link that then takes pages of its
// own on top of it. So while a compile lasts those objects come from blocks of its own, each size from a list of
// its freed blocks before new room is cut, and when the compile ends its blocks go back whole. The largest are a
// megabyte and more, which both systems' heaps take straight from the system and give straight back.
//
//     block:  [object][object][free][object]...[room not yet cut]
//
// Outside a compile the same classes live on the heap, as do the larger objects and everything that outlives a
// compile: the program, its code, and what the debugger and the dependency map are told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Poisoning.h"

namespace qz {

class CompileMemory {
public:
    // Makes itself where the objects of the compile-scoped classes come from, until it ends. Memories nest.
    CompileMemory();
    ~CompileMemory();
    CompileMemory(const CompileMemory&) = delete;
    CompileMemory& operator=(const CompileMemory&) = delete;

    // From the current memory, or the heap where none is open. Throws std::bad_alloc when memory has run out.
    static void* Allocate(size_t size) {
        if constexpr (!kPoisonsMemory) {
            CompileMemory* memory = current_;
            if (memory && size <= kLargestObject) [[likely]] {
                if (void* object = memory->TakeQuickly(size)) return object;
            }
        }
        return AllocateSlowly(size);
    }

    // `size` must be the size that was asked for. Takes blocks of the heap too, and of an enclosing memory.
    static void Free(void* block, size_t size) noexcept {
        if constexpr (!kPoisonsMemory) {
            CompileMemory* owner = OwnerOf(block);
            if (owner && size <= kLargestObject) [[likely]] {
                owner->Push(block, size);
                return;
            }
        }
        FreeSlowly(block, size);
    }

    // The bytes taken from the heap for blocks, for a caller that measures.
    size_t BlockBytes() const { return blockBytes_; }

private:
    static constexpr size_t kGrain = 8;
    static constexpr size_t kLargestObject = 1024;
    static constexpr size_t kClassCount = kLargestObject / kGrain;
    // Blocks double from the first size to the usual one, so that a short script takes little, and the usual one is
    // past where the heaps map a block of its own. After so many of the usual size they double again, so that the table
    // of blocks never fills.
    static constexpr size_t kFirstBlock = 64 << 10;
    static constexpr size_t kUsualBlock = 1 << 20;
    static constexpr int kMostBlocks = 256;
    static constexpr int kUsualBlocks = 224;

    // The pages that lie wholly within a block tell which memory an object there came from, in two loads, where a
    // search of the blocks takes a loop. A block is taken as the heap gives it, so that a compile needs no more room
    // than its objects: the objects on the pages at its ends, which it may share with the heap's own blocks or another
    // memory's, are found by the search. The table holds a memory's depth among those open, in a byte a page of the
    // address space of the 32-bit processes that the plug-in lives in; a memory nested deeper than a byte counts is
    // searched throughout.
    static constexpr int kPageShift = 12;
    static constexpr size_t kPageSize = size_t{1} << kPageShift;
    static_assert(sizeof(uintptr_t) == 4, "the table of pages spans a 32-bit address space");
    static constexpr size_t kPageCount = size_t{1} << (32 - kPageShift);
    static constexpr int kDeepestMarked = UINT8_MAX;

    struct FreeObject {
        FreeObject* next;
    };
    struct Block {
        char* start;
        size_t size;
    };

    static constexpr size_t ClassOf(size_t size) { return (size + (size == 0) + kGrain - 1) / kGrain - 1; }

    static CompileMemory* OwnerOf(const void* block) {
        return open_[pageDepths_[reinterpret_cast<uintptr_t>(block) >> kPageShift]];
    }

    // The common ways, without the sanitizer's bookkeeping: a freed object of the size, or room at the end of the block
    // being cut. Null when a new block is needed.
    void* TakeQuickly(size_t size) {
        FreeObject*& list = freeLists_[ClassOf(size)];
        if (FreeObject* object = list) {
            list = object->next;
            return object;
        }
        size_t bytes = (ClassOf(size) + 1) * kGrain;
        if (roomLeft_ < bytes) return nullptr;
        char* object = room_;
        room_ += bytes;
        roomLeft_ -= bytes;
        return object;
    }
    void Push(void* block, size_t size) {
        auto* object = static_cast<FreeObject*>(block);
        FreeObject*& list = freeLists_[ClassOf(size)];
        object->next = list;
        list = object;
    }

    [[gnu::noinline]] static void* AllocateSlowly(size_t size);
    [[gnu::noinline]] static void FreeSlowly(void* block, size_t size) noexcept;
    void* Take(size_t size);
    void Give(void* block, size_t size);
    bool Owns(const void* block) const;
    bool CutNewBlock(size_t atLeast);
    void MarkPages(const Block& block, uint8_t depth);

    // The depth of the memory within whose block each page of the address space lies wholly, or 0; and the open
    // memories by depth, with none at 0. There is no lock: only one thread compiles at a time, as the compiler's state
    // is the process's.
    static uint8_t pageDepths_[kPageCount];
    static CompileMemory* open_[kDeepestMarked + 1];
    static CompileMemory* current_;

    FreeObject* freeLists_[kClassCount] = {};  // by size in grains, less one
    char* room_ = nullptr;
    size_t roomLeft_ = 0;
    Block blocks_[kMostBlocks] = {};  // by address
    int blockCount_ = 0;
    Block newest_ = {};          // the block being cut, where most of what is given back was taken not long before
    mutable int lastOwner_ = 0;  // the block where Owns last found one: a guess, which a block cut since may have moved
    size_t blockBytes_ = 0;
    CompileMemory* enclosing_;
    uint8_t depth_ = 0;  // 0 where it is too deep to be marked
};

// For a class whose objects a compile makes for itself alone: they come from the compile's memory while one is open.
// An object of such a class must not outlive the compile in which it was made.
struct CompileScoped {
    static void* operator new(size_t size) { return CompileMemory::Allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { CompileMemory::Free(block, size); }
};

template <typename T>
constexpr bool kIsCompileScoped = std::is_base_of_v<CompileScoped, T>;

// The same for the elements of a standard container that belongs to such an object.
template <typename T>
struct CompileAllocator {
    using value_type = T;

    CompileAllocator() = default;
    template <typename U>
    CompileAllocator(const CompileAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(CompileMemory::Allocate(count * sizeof(T)));
    }
    void deallocate(T* elements, size_t count) noexcept { CompileMemory::Free(elements, count * sizeof(T)); }

    template <typename U>
    bool operator==(const CompileAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using CompileVector = std::vector<T, CompileAllocator<T>>;

template <typename Key, typename T>
using CompileMap =
    std::unordered_map<Key, T, std::hash<Key>, std::equal_to<Key>, CompileAllocator<std::pair<const Key, T>>>;

}  // namespace qz
