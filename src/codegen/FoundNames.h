// Where a map keeps the value of each name that was found there, by the address of the name's string record. The
// references to one name mostly share its record, so all but the first find the value without hashing the text again.
//
// A record must stand for one text for as long as it is kept, which holds while whatever the names came from still
// holds them: a program's fixups, for the code generator and the linker. One that misses is looked up by its text. A
// value that was found stays put, as a map's entries never move. That a name is not in the map is kept only of a map
// that takes no more names.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "core/string.h"

namespace qz {

template <typename Map>
class FoundNames {
public:
    using Value = std::remove_pointer_t<decltype(std::declval<Map&>().Find(CountedString()))>;

    explicit FoundNames(Map& map) : map_(map) {}

    // Room for about `expected` records, and none kept of before. Without it every search goes to the map.
    void Expect(int expected, bool mapIsComplete) {
        const uint32_t count = SlotsFor(expected);
        slots_ = std::make_unique<Slot[]>(count);
        mask_ = count - 1;
        mostSlots_ = count;
        kept_ = 0;
        keepsAbsence_ = mapIsComplete;
    }

    // The same for a caller that cannot tell how many names will come, only how many are worth keeping: the slots
    // start few and double as they fill, so that a short compile does not clear room for a long one.
    void ExpectAtMost(int expected, bool mapIsComplete) {
        Expect(0, mapIsComplete);
        mostSlots_ = SlotsFor(expected);
    }

    Value* Find(const CountedString& name) {
        if (!slots_) return map_.Find(name);
        Slot& slot = SlotOf(name);
        if (slot.record == name.Storage() && slot.record) return slot.value;
        Value* value = map_.Find(name);
        if (value || keepsAbsence_) Keep(slot, {name.Storage(), value});
        return value;
    }

    // As the map's own Emplace, for a map that takes more names.
    std::pair<Value*, bool> Emplace(const CountedString& name, Value&& value) {
        if (!slots_) return map_.Emplace(name, std::move(value));
        Slot& slot = SlotOf(name);
        if (slot.record == name.Storage() && slot.record) return {slot.value, false};
        auto found = map_.Emplace(name, std::move(value));
        if (found.first) Keep(slot, {name.Storage(), found.first});
        return found;
    }

private:
    static constexpr uint32_t kLeastSlots = 16;
    static constexpr uint32_t kMostSlots = 1 << 15;

    struct Slot {
        const StringStorage* record = nullptr;
        Value* value = nullptr;
    };

    static uint32_t SlotsFor(int expected) {
        uint32_t count = kLeastSlots;
        while (count < kMostSlots && count < static_cast<uint32_t>(expected)) count *= 2;
        return count;
    }

    // Records are aligned, so their low bits say nothing; a multiplication brings the high bits down.
    Slot& SlotOf(const StringStorage* record) const {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record) >> 3);
        return slots_[(address * 0x9E3779B1u >> 16) & mask_];
    }
    Slot& SlotOf(const CountedString& name) const { return SlotOf(name.Storage()); }

    // Once the records kept since the last doubling pass a quarter of the slots, the slots double while they may:
    // a record that another pushes out is searched for again, so each one counts, and a fuller table would push out
    // more. The slots only spare searches, so where memory for more is not to be had, they stay as they are.
    void Keep(Slot& slot, Slot kept) {
        ++kept_;
        slot = kept;
        if (kept_ <= mask_ / 4 || mask_ + 1 >= mostSlots_) return;
        const uint32_t count = 2 * (mask_ + 1);
        std::unique_ptr<Slot[]> old(new (std::nothrow) Slot[count]());
        if (!old) return;
        old.swap(slots_);
        const uint32_t oldCount = mask_ + 1;
        mask_ = count - 1;
        kept_ = 0;
        for (uint32_t i = 0; i < oldCount; ++i) {
            if (!old[i].record) continue;
            Slot& moved = SlotOf(old[i].record);
            if (!moved.record) ++kept_;
            moved = old[i];
        }
    }

    Map& map_;
    std::unique_ptr<Slot[]> slots_;
    uint32_t mask_ = 0;
    uint32_t mostSlots_ = 0;
    uint32_t kept_ = 0;
    bool keepsAbsence_ = false;
};

}  // namespace qz
