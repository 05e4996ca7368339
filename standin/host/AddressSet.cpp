#include "standin/host/AddressSet.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr size_t kSmallestTable = 64;  // slots
// A table grows past half full and shrinks below a sixteenth, to a quarter of its size. Moving this many slots a call,
// a move is over before the new table can be due to move again: that takes at least an eighth of the old table's
// slots in inserts, or three sixty-fourths in erases.
constexpr size_t kMovedEachCall = 32;
// The table being left is given back in pieces of this many slots, each in a call of its own.
constexpr size_t kGivenBackAtOnce = 64 * 1024;

}  // namespace

// The blocks come zeroed, empty, from calloc, which for a large table maps fresh pages rather than clears them.
AddressSet::Table AddressSet::Table::Make(size_t capacity) {
    auto* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (!slots) EndForWantOfMemory();
    int bits = std::countr_zero(capacity);
    return {slots, capacity - 1, 32 - bits, kUnitBits + bits};
}

// Takes the addresses after the slot back into the gap wherever their probes allow, so that the table needs no marks
// for erased slots and a probe still ends at the first empty one.
void AddressSet::Table::RemoveAt(size_t hole) {
    for (size_t next = (hole + 1) & mask; slots[next] != kEmpty; next = (next + 1) & mask) {
        size_t fromHome = (next - Home(slots[next])) & mask;
        if (fromHome < ((next - hole) & mask)) continue;  // its probe begins after the hole
        slots[hole] = slots[next];
        hole = next;
    }
    slots[hole] = kEmpty;
}

AddressSet::~AddressSet() {
    std::free(table_.slots);
    std::free(leaving_.slots);
}

bool AddressSet::Insert(const void* pointer) {
    auto address = reinterpret_cast<uintptr_t>(pointer);
    if (leaving_.slots) {
        Move(kMovedEachCall);
        if (InLeaving(address)) return false;
    }
    if (!table_.slots) table_ = Table::Make(kSmallestTable);
    size_t slot = table_.Find(address);
    if (table_.slots[slot] == address) return false;
    table_.slots[slot] = address;
    ++size_;
    if (2 * size_ > table_.Capacity()) Resize(2 * table_.Capacity());
    return true;
}

void AddressSet::Erase(const void* pointer) {
    Move(kMovedEachCall);
    auto address = reinterpret_cast<uintptr_t>(pointer);
    if (table_.Holds(address)) {
        table_.RemoveAt(table_.Find(address));
    } else if (uintptr_t* slot = InLeaving(address)) {
        *slot = kGone;
    } else {
        return;
    }
    --size_;
    if (table_.Capacity() > kSmallestTable && 16 * size_ < table_.Capacity())
        Resize(std::max(kSmallestTable, table_.Capacity() / 4));
}

// A move still under way is finished first, though the pace of the moves should leave none.
void AddressSet::Resize(size_t capacity) {
    Move(live_);
    Table fresh = Table::Make(capacity);
    leaving_ = table_;
    table_ = fresh;
    live_ = given_ = leaving_.Capacity();
}

// Giving back the end of a block leaves the rest as it was; should the heap not do it, the block is kept whole until
// the next piece is due.
void AddressSet::Move(size_t count) {
    if (!leaving_.slots) return;
    size_t end = live_ - std::min(count, live_);
    mostMoved_ = std::max(mostMoved_, live_ - end);
    while (live_ > end) {
        uintptr_t address = leaving_.slots[--live_];
        if (address != kEmpty && address != kGone) table_.slots[table_.Find(address)] = address;
    }
    if (live_ == 0) {
        std::free(leaving_.slots);
        leaving_ = {};
        return;
    }
    if (given_ - live_ < kGivenBackAtOnce) return;
    if (void* smaller = std::realloc(leaving_.slots, live_ * sizeof(uintptr_t)))
        leaving_.slots = static_cast<uintptr_t*>(smaller);
    given_ = live_;
}

}  // namespace qz::standin
