// The linker's slot for each global, kept by the address of the global's size in the program's map of sizes. That
// entry stands for the name however the code spells it, so a name is hashed once, to find its size, and never again
// for its slot; and the slots take no entry of their own in a map of names.
//
// The program's map holds every global that the code refers to, so its count bounds the table, which never grows:
// a power of two of places, at most half of them taken, probed one after another.
//
// The stubs of the run-time routines are kept the same way, by the address of each routine's entry in the run time's
// table, which the linker finds for every call it binds.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace qz {

template <typename Entry>
class SlotsByAddress {
public:
    using Key = const Entry*;

    // Room for `count` keys, and none kept of before. Throws std::bad_alloc.
    void Expect(int count) {
        uint32_t places = kLeastPlaces;
        shift_ = kAddressBits - kLeastPlaceBits;
        while (places < kMostPlaces && places / 2 < static_cast<uint32_t>(count)) {
            places *= 2;
            --shift_;
        }
        places_ = std::make_unique<Place[]>(places);
        mask_ = places - 1;
        free_ = places / 2;
    }

    // The slot kept for `key`, and whether it was added: then it holds 0. Null for a null key, and when the table is
    // full, which `count` keys never make it.
    std::pair<uint32_t*, bool> Emplace(Key key) {
        if (!key) return {nullptr, false};
        Place& place = PlaceOf(key);
        if (place.key == key) return {&place.slot, false};
        if (free_ == 0) return {nullptr, false};
        --free_;
        place = {key, 0};
        return {&place.slot, true};
    }

    const uint32_t* Find(Key key) const {
        const Place& place = PlaceOf(key);
        return key && place.key == key ? &place.slot : nullptr;
    }

private:
    static constexpr int kAddressBits = 32;
    static constexpr int kLeastPlaceBits = 4;
    static constexpr uint32_t kLeastPlaces = 1u << kLeastPlaceBits;
    static constexpr uint32_t kMostPlaces = 1u << 30;

    struct Place {
        Key key = nullptr;
        uint32_t slot = 0;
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

using GlobalSlots = SlotsByAddress<uint32_t>;

}  // namespace qz
