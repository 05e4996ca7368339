// The record of found names that starts small and grows as names come: what it finds, and how often it still asks the
// map after growing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/FoundNames.h"
#include "core/stringmap.h"

namespace qz::test {
namespace {

// A map that counts the searches that reach it.
struct CountingMap {
    uint32_t* Find(const CountedString& name) {
        ++searches;
        return map.Find(name);
    }
    std::pair<uint32_t*, bool> Emplace(const CountedString& name, uint32_t&& value) {
        ++searches;
        return map.Emplace(name, std::move(value));
    }

    stringmap<uint32_t> map;
    int searches = 0;
};

std::vector<CountedString> Names(int count) {
    std::vector<CountedString> names;
    for (int i = 0; i < count; ++i) names.emplace_back(("name" + std::to_string(i)).c_str());
    return names;
}

// Past its first slots the record doubles, keeping what it found, up to the most it was given; a map that takes no more
// names has its absences kept as well.
TEST(FoundNames, GrowsAsNamesComeAndKeepsWhatItFound) {
    constexpr int kNames = 100;
    const std::vector<CountedString> names = Names(kNames);
    const CountedString absent("absent");
    for (int most : {16, 1024}) {
        CountingMap map;
        FoundNames<CountingMap> found(map);
        found.ExpectAtMost(most, true);
        for (int i = 0; i < kNames; ++i) {
            uint32_t value = i;
            EXPECT_TRUE(found.Emplace(names[i], std::move(value)).second);
        }
        EXPECT_EQ(found.Find(absent), nullptr);

        map.searches = 0;
        for (int i = 0; i < kNames; ++i) {
            const uint32_t* value = found.Find(names[i]);
            ASSERT_NE(value, nullptr) << most << " " << i;
            EXPECT_EQ(*value, static_cast<uint32_t>(i)) << most;
        }
        EXPECT_EQ(found.Find(absent), nullptr);
        if (most == 1024) {
            EXPECT_LT(map.searches, kNames / 2);
        } else {
            EXPECT_GT(map.searches, kNames * 3 / 4);
        }
    }
}

}  // namespace
}  // namespace qz::test
