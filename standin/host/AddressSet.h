// A set of addresses that never makes a script wait while it grows.
//
// The addresses lie in one table of words, each found by probing onwards from the slot that a multiplicative hash of
// it chooses, so a lookup reads a word or two side by side and an insert takes no block of its own. A table that is
// more than half full moves into one twice its size, and one that is nearly empty into a smaller one; the move is
// spread over the calls that follow, a few slots each, and lookups look in both tables until it is over.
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
    bool Contains(const void* address) const;

    size_t Size() const { return size_; }
    // The most slots that one call has moved from the table that the set is leaving.
    size_t MostMovedInACall() const { return mostMoved_; }

private:
    struct Table {
        uintptr_t* slots = nullptr;
        size_t mask = 0;
        int shift = 0;

        static Table Make(size_t capacity);
        size_t Capacity() const { return slots ? mask + 1 : 0; }
        size_t Home(uintptr_t address) const;
        size_t Find(uintptr_t address) const;  // the address's slot, or the empty one where its probe ends
        bool Holds(uintptr_t address) const { return slots && slots[Find(address)] == address; }
        void RemoveAt(size_t slot);
    };

    void Resize(size_t capacity);
    void Move(size_t slots);

    Table table_;
    Table leaving_;     // the table that the set is moving out of, if any
    size_t moved_ = 0;  // its slots that have been dealt with, from the first
    size_t size_ = 0;
    size_t mostMoved_ = 0;
};

}  // namespace qz::standin
