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
        uint32_t count = kLeastSlots;
        while (count < kMostSlots && count < static_cast<uint32_t>(expected)) count *= 2;
        slots_ = std::make_unique<Slot[]>(count);
        mask_ = count - 1;
        keepsAbsence_ = mapIsComplete;
    }

    Value* Find(const CountedString& name) {
        if (!slots_) return map_.Find(name);
        Slot& slot = SlotOf(name);
        if (slot.record == name.Storage() && slot.record) return slot.value;
        Value* value = map_.Find(name);
        if (value || keepsAbsence_) slot = {name.Storage(), value};
        return value;
    }

    // As the map's own Emplace, for a map that takes more names.
    std::pair<Value*, bool> Emplace(const CountedString& name, Value&& value) {
        if (!slots_) return map_.Emplace(name, std::move(value));
        Slot& slot = SlotOf(name);
        if (slot.record == name.Storage() && slot.record) return {slot.value, false};
        auto found = map_.Emplace(name, std::move(value));
        if (found.first) slot = {name.Storage(), found.first};
        return found;
    }

private:
    static constexpr uint32_t kLeastSlots = 16;
    static constexpr uint32_t kMostSlots = 1 << 15;

    struct Slot {
        const StringStorage* record = nullptr;
        Value* value = nullptr;
    };

    // Records are aligned, so their low bits say nothing; a multiplication brings the high bits down.
    Slot& SlotOf(const CountedString& name) const {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name.Storage()) >> 3);
        return slots_[(address * 0x9E3779B1u >> 16) & mask_];
    }

    Map& map_;
    std::unique_ptr<Slot[]> slots_;
    uint32_t mask_ = 0;
    bool keepsAbsence_ = false;
};

}  // namespace qz
