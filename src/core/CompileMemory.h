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
#include <new>
#include <type_traits>

namespace qz {

class CompileMemory {
public:
    // Makes itself where the objects of the compile-scoped classes come from, until it ends. Memories nest.
    CompileMemory();
    ~CompileMemory();
    CompileMemory(const CompileMemory&) = delete;
    CompileMemory& operator=(const CompileMemory&) = delete;

    // From the current memory, or the heap where none is open. Throws std::bad_alloc when memory has run out.
    static void* Allocate(size_t size);
    // `size` must be the size that was asked for. Takes blocks of the heap too, and of an enclosing memory.
    static void Free(void* block, size_t size) noexcept;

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

    struct FreeObject {
        FreeObject* next;
    };
    struct Block {
        char* start;
        size_t size;
    };

    void* Take(size_t size);
    void Give(void* block, size_t size);
    bool Owns(const void* block) const;
    bool CutNewBlock(size_t atLeast);

    FreeObject* freeLists_[kClassCount] = {};  // by size in grains, less one
    char* room_ = nullptr;
    size_t roomLeft_ = 0;
    Block blocks_[kMostBlocks] = {};  // by address
    int blockCount_ = 0;
    Block newest_ = {};          // the block being cut, where most of what is given back was taken not long before
    mutable int lastOwner_ = 0;  // the block where Owns last found one: a guess, which a block cut since may have moved
    size_t blockBytes_ = 0;
    CompileMemory* enclosing_;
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

}  // namespace qz
