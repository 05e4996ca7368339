// The linker's slot for each global, and the stubs of the run-time routines, each kept by an address rather than by a
// name, so that the linker hashes no name for them.
//
// A global is kept by the string record of its key in the program's map of sizes. The code generator copied that key
// from the name that its first reference used, and the later references to the global share that name's record, so
// their fixups find the global by that record alone. A name in another record, as that of a routine kept from an
// earlier compile, is looked up once by its text and its record then kept.
//
// The stubs are kept by the address of each routine's entry in the run time's table, which the linker finds for every
// call it binds.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "codegen/FoundNames.h"
#include "core/stringmap.h"

namespace qz {

// A value for each key, kept by the key's address. Never grows: a power of two of places, at most three quarters of
// them taken, probed one after another, sized by a count that bounds the keys.
template <typename Entry, typename Value = uint32_t>
class SlotsByAddress {
public:
    using Key = const Entry*;

    // Room for `count` keys, and none kept of before. Throws std::bad_alloc.
    void Expect(int count) {
        uint32_t places = kLeastPlaces;
        shift_ = kAddressBits - kLeastPlaceBits;
        while (places < kMostPlaces && places / 4 * 3 < static_cast<uint32_t>(count)) {
            places *= 2;
            --shift_;
        }
        places_ = std::make_unique<Place[]>(places);
        mask_ = places - 1;
        free_ = places / 4 * 3;
    }

    // The value kept for `key`, and whether it was added: then it is a Value{}. Null for a null key, and when the table
    // is full, which `count` keys never make it.
    std::pair<Value*, bool> Emplace(Key key) {
        if (!key) return {nullptr, false};
        Place& place = PlaceOf(key);
        if (place.key == key) return {&place.value, false};
        if (free_ == 0) return {nullptr, false};
        --free_;
        place = {key, Value{}};
        return {&place.value, true};
    }

    Value* Find(Key key) {
        Place& place = PlaceOf(key);
        return key && place.key == key ? &place.value : nullptr;
    }
    const Value* Find(Key key) const { return const_cast<SlotsByAddress*>(this)->Find(key); }

private:
    static constexpr int kAddressBits = 32;
    static constexpr int kLeastPlaceBits = 4;
    static constexpr uint32_t kLeastPlaces = 1u << kLeastPlaceBits;
    static constexpr uint32_t kMostPlaces = 1u << 30;

    struct Place {
        Key key = nullptr;
        Value value{};
    };

    // The key's place, or the free one where it would go. Entries are aligned, so their low bits say nothing; a
    // multiplication brings every bit to the high ones, which pick the first place.
    Place& PlaceOf(Key key) const {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> 2);
        uint32_t index = address * 0x9E3779B1u >> shift_;
        while (places_[index].key && places_[index].key != key) index = (index + 1) & mask_;
        return places_[index];
    }

    std::unique_ptr<Place[]> places_;
    uint32_t mask_ = 0;
    int shift_ = 0;
    uint32_t free_ = 0;
};

class GlobalSlots {
public:
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    struct Global {
        uint32_t size = 0;
        uint32_t slot = kNoSlot;  // until the global is laid out
    };

    explicit GlobalSlots(const stringmap<uint32_t>& sizes) : sizes_(sizes) {}

    // Enters every global of the map; `fixups` bounds the names in other records. Throws std::bad_alloc.
    void Expect(int fixups) {
        byRecord_.Expect(sizes_.Count());
        for (auto& [name, size] : sizes_) {
            if (Global* global = byRecord_.Emplace(name.Storage()).first) global->size = size;
        }
        otherRecords_.ExpectAtMost(fixups, true);
    }

    // Null for a name that is no global of the map.
    Global* Find(const CountedString& name) {
        Global* global = byRecord_.Find(name.Storage());
        return global ? global : otherRecords_.Find(name);
    }

private:
    // The search by text, for FoundNames.
    struct ByText {
        GlobalSlots& slots;
        Global* Find(const CountedString& name) const {
            const CountedString* key = slots.sizes_.FindKey(name);
            return key ? slots.byRecord_.Find(key->Storage()) : nullptr;
        }
    };

    const stringmap<uint32_t>& sizes_;
    SlotsByAddress<StringStorage, Global> byRecord_;  // by the record of each key of the map
    ByText byText_{*this};
    FoundNames<const ByText> otherRecords_{byText_};
};

}  // namespace qz
