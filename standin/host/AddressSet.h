// A set of addresses that never makes a script wait while it grows.
//
// The addresses lie in one table of words, each found by probing onwards from the slot that a multiplicative hash of
// it chooses, so a lookup reads a word or two side by side and an insert takes no block of its own. A table that is
// more than half full moves into one twice its size, and one that is nearly empty into a smaller one; the move is
// spread over the calls that follow, a few slots each, and lookups look in both tables until it is over. The table
// being left is moved from its end, which is given back to the heap as it goes, so that no call waits while a table
// of millions of slots is given back at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz::standin {

class AddressSet {
public:
    AddressSet() = default;
    AddressSet(const AddressSet&) = delete;
    AddressSet& operator=(const AddressSet&) = delete;
    ~AddressSet();

    // Both end the process for want of memory when they cannot have a table. The address must not be null, and must
    // be aligned to a word.
    bool Insert(const void* address);  // false if it was there already
    void Erase(const void* address);
    bool Contains(const void* address) const {
        auto word = reinterpret_cast<uintptr_t>(address);
        return table_.Holds(word) || InLeaving(word);
    }

    size_t Size() const { return size_; }
    // The most slots that one call has moved from the table that the set is leaving.
    size_t MostMovedInACall() const { return mostMoved_; }

private:
    // Blocks lie at least this far apart, and the low bits of an address say nothing.
    static constexpr int kUnitBits = 3;
    static constexpr uint32_t kGoldenRatio = 0x9E3779B9u;  // 2^32 over the golden ratio
    static constexpr uintptr_t kEmpty = 0;
    // In the table being left, a slot whose address has been erased. A probe goes on past it, as the slot was taken
    // when the addresses after it were placed.
    static constexpr uintptr_t kGone = 1;

    struct Table {
        uintptr_t* slots = nullptr;
        size_t mask = 0;
        int shift = 0;        // 32 less the bits of a slot's number
        int windowShift = 0;  // from an address to the number of its window

        static Table Make(size_t capacity);
        size_t Capacity() const { return slots ? mask + 1 : 0; }
        size_t Home(uintptr_t address) const;
        size_t Find(uintptr_t address) const;  // the address's slot, or the empty one where its probe ends
        bool Holds(uintptr_t address) const { return slots && slots[Find(address)] == address; }
        void RemoveAt(size_t slot);
    };

    uintptr_t* InLeaving(uintptr_t address) const;  // its slot in the table being left, if it is there
    void Resize(size_t capacity);
    void Move(size_t slots);

    Table table_;
    Table leaving_;     // the table that the set is moving out of, if any
    size_t live_ = 0;   // its first slots, which have yet to move: the others are as good as gone
    size_t given_ = 0;  // its slots that the heap still holds for it
    size_t size_ = 0;
    size_t mostMoved_ = 0;
};

// Addresses close together have slots close together, as a script tends to go through its texts in the order in which
// they were made, and so in the order of their addresses: the table is then read in order too, a cache line at a time.
// The memory is cut into windows of as many units as the table has slots, each laid onto the table turned by a
// multiplicative hash of its number, so that blocks a window apart, as large ones often are, do not crowd one slot.
inline size_t AddressSet::Table::Home(uintptr_t address) const {
    auto window = uint32_t(address >> windowShift);
    return ((address >> kUnitBits) + (window * kGoldenRatio >> shift)) & mask;
}

// The slots that have moved read as gone, so a probe that reaches them goes on at the first slot, as it would once it
// had passed the last. It ends at an empty slot or once it has seen every slot still there.
inline uintptr_t* AddressSet::InLeaving(uintptr_t address) const {
    if (!leaving_.slots) return nullptr;
    size_t slot = leaving_.Home(address);
    for (size_t seen = 0; seen <= live_; ++seen, ++slot) {
        if (slot >= live_) slot = 0;
        uintptr_t word = leaving_.slots[slot];
        if (word == address) return &leaving_.slots[slot];
        if (word == kEmpty) return nullptr;
    }
    return nullptr;
}

inline size_t AddressSet::Table::Find(uintptr_t address) const {
    size_t slot = Home(address);
    while (slots[slot] != address && slots[slot] != kEmpty) slot = (slot + 1) & mask;
    return slot;
}

}  // namespace qz::standin
