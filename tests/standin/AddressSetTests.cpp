// The set in which the host's ledger files the strings that were handed back while held.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "standin/host/AddressSet.h"

namespace qz::standin {
namespace {

// Addresses as the heap gives them: small blocks side by side, and large ones a page or a long way apart, which a
// hash of the address alone would crowd into a few slots.
std::vector<uintptr_t> Addresses() {
    std::vector<uintptr_t> addresses;
    for (uintptr_t i = 0; i < 30'000; ++i) addresses.push_back(0x1000'0000 + 24 * i);
    for (uintptr_t i = 0; i < 10'000; ++i) addresses.push_back(0x3000'0000 + 4096 * i);
    for (uintptr_t i = 0; i < 4'000; ++i) addresses.push_back(0x6000'0000 + 65536 * i);
    return addresses;
}

// The set grows to tens of thousands, empties nearly, and grows again, inserting and erasing all the while. Each
// address is looked up as soon as it is inserted or erased, and the whole is compared with an ordered set every
// thousand calls, at all that it holds and at a sample of the rest, so that many of the lookups fall in the middle of a
// move. No call moves a whole table.
TEST(AddressSet, AgreesWithAnOrderedSetWhileItGrowsAndShrinks) {
    const std::vector<uintptr_t> addresses = Addresses();
    std::mt19937 random(31);
    AddressSet set;
    std::set<uintptr_t> expected;
    auto address = [&] { return addresses[random() % addresses.size()]; };
    auto compare = [&] {
        ASSERT_EQ(set.Size(), expected.size());
        for (uintptr_t each : expected) ASSERT_TRUE(set.Contains(reinterpret_cast<void*>(each))) << std::hex << each;
        for (int i = 0; i < 3000; ++i) {
            uintptr_t chosen = address();
            ASSERT_EQ(set.Contains(reinterpret_cast<void*>(chosen)), expected.contains(chosen)) << std::hex << chosen;
        }
    };

    // Each phase keeps inserting with this chance, and erases otherwise.
    for (double inserts : {0.9, 0.6, 0.1, 0.02, 0.7}) {
        for (int call = 1; call <= 40'000; ++call) {
            uintptr_t chosen = address();
            auto* pointer = reinterpret_cast<void*>(chosen);
            if (std::bernoulli_distribution(inserts)(random)) {
                ASSERT_EQ(set.Insert(pointer), expected.insert(chosen).second);
                ASSERT_TRUE(set.Contains(pointer));
            } else {
                set.Erase(pointer);
                expected.erase(chosen);
                ASSERT_FALSE(set.Contains(pointer)) << std::hex << chosen;
            }
            if (call % 1000 == 0) compare();
        }
    }
    EXPECT_LT(set.MostMovedInACall(), 64u);
}

}  // namespace
}  // namespace qz::standin
