/*
 * Drives the reference-counting pointer, the vector and the string map through growth, shrinking,
 * self-assignment and misuse, and checks what shows from outside: deletion counts, capacities,
 * contents and reported assertions. Link objects write into a Deletions record on the test's
 * stack, so that record is declared before them and outlives them. Misuse does not end a test: the
 * containers report it and go on, and TakeReports hands over what was reported since it was last
 * called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SimpleVector.h"
#include "core/SmartRef.h"
#include "core/stringmap.h"
#include "support/Reports.h"

namespace qz {
namespace {

using test::Reports;
using test::TakeReports;

struct Deletions {
    int count = 0;
    uintptr_t lowestFrame = UINTPTR_MAX;
    uintptr_t highestFrame = 0;
};

struct Link {
    Link(Deletions& deletions, SmartRef<Link> next) : deletions(deletions), next(std::move(next)) {}
    // The body runs before the next member is destroyed. If letting go of next deleted the
    // following link from in here, each link would add a stack frame, and the span between the
    // lowest and highest frame would grow with the chain.
    ~Link() {
        auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        ++deletions.count;
        deletions.lowestFrame = std::min(deletions.lowestFrame, frame);
        deletions.highestFrame = std::max(deletions.highestFrame, frame);
    }

    Deletions& deletions;
    SmartRef<Link> next;
};

TEST(SmartRef, FreesALongChainWithoutNesting) {
    Deletions deletions;
    SmartRef<Link> head;
    for (int i = 0; i < 100'000; ++i) head = MakeRef<Link>(deletions, head);

    // The right side lies inside the link that this assignment frees, so the new target must be
    // held before the old one is let go. One link goes, and head keeps the other 99,999.
    head = head->next;
    EXPECT_EQ(deletions.count, 1);
    head.Release();
    EXPECT_EQ(deletions.count, 100'000);
    EXPECT_LT(deletions.highestFrame - deletions.lowestFrame, 4096u);
}

TEST(SmartRef, CountsBeyondSixteenBits) {
    Deletions deletions;
    // 70,000 copies are more than 16 bits can count: such a count would wrap to 4,464 and reach
    // zero while resize drops 69,999 of them.
    std::vector<SmartRef<Link>> copies(70'000, MakeRef<Link>(deletions, nullptr));
    copies.resize(1);
    copies[0] = copies.front();
    EXPECT_EQ(deletions.count, 0);
    copies.clear();
    EXPECT_EQ(deletions.count, 1);
}

TEST(SimpleVector, GrowsAndShrinksByItsStep) {
    // For 201 elements, step 0 gives a power of two, step 4 gives 208 and not 204, as a step of 8
    // would, and step 100 gives 300. With four elements left, step 100 keeps one whole step.
    for (auto [step, grown, shrunk] : {std::tuple{0, 256, 16}, {4, 208, 8}, {100, 300, 100}}) {
        SimpleVector<int> vector;
        vector.SetGrowthStep(step);
        for (int i = 0; i < 201; ++i) ASSERT_EQ(vector.Append(i), i);
        EXPECT_EQ(vector.Capacity(), grown) << step;

        while (vector.Count() > 4) vector.RemoveAt(1);
        EXPECT_EQ(std::vector(vector.begin(), vector.end()), (std::vector{0, 198, 199, 200}));
        EXPECT_EQ(vector.Capacity(), shrunk) << step;
    }
}

TEST(SimpleVector, OwnsItsElements) {
    CountedString text = "text";
    SimpleVector<CountedString> vector;
    vector.Append(text);
    // The argument refers to an element of this same vector, so its value must stay readable while
    // Append moves the elements to a larger block.
    for (int i = 0; i < 40; ++i) vector.Append(vector.First());
    SimpleVector<CountedString> copy;
    copy = vector;
    // One reference is from text and 41 from each vector. Clear then drops 41, the cut to three
    // elements 38 more, and Pop one, which leaves 3.
    EXPECT_EQ(text.Storage()->referenceCount, 83u);

    vector.Clear();
    copy.SetCapacity(3);
    EXPECT_EQ(copy.Pop().View(), "text");
    EXPECT_EQ(text.Storage()->referenceCount, 3u);
}

TEST(SimpleVector, ReportsMisuseAndGoesOn) {
    SimpleVector<int> vector;
    EXPECT_EQ(vector.Pop(), 0);
    EXPECT_EQ(vector.Last(), 0);
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(TakeReports(),
              (Reports{"failed assertion: SimpleVector line 241", "failed assertion: SimpleVector line 253"}));

    vector.Append(7);
    // Index 15 reads as 0 without a report although Count() is 1, while 16 and -1 are reported.
    // The 9 written through the bad index must not show up in the next bad read.
    EXPECT_EQ(vector[15], 0);
    EXPECT_EQ(TakeReports(), Reports{});
    vector[16] = 9;
    EXPECT_EQ(vector[-1], 0);
    EXPECT_EQ(TakeReports(), Reports(2, "failed assertion: SimpleVector line 214"));

    EXPECT_EQ(SimpleVector<int>(INT32_MAX).Count(), 0);
    EXPECT_EQ(TakeReports(), Reports{"failed assertion: SimpleVector line 135"});
}

TEST(stringmap, FindsAnyLetterCaseAndKeepsTheOrder) {
    stringmap<int> map;
    for (int i = 0; i < 1000; ++i) {
        map.Insert(Concatenate("Key", IntegerToString(i)), -1);
        map.Insert(Concatenate("kEY", IntegerToString(i)), i);
        // 192 entries fill three quarters of 256 buckets, and the 193rd doubles the table. The
        // second insertion of each pair only replaces the value and keeps the first spelling of
        // the key, so it adds no entry.
        if (i == 191 || i == 192) {
            EXPECT_EQ(map.BucketCount(), i == 191 ? 256u : 512u);
        }
    }
    EXPECT_FALSE(map.Contains("Key1000"));

    int expected = 0;
    for (const auto& [key, value] : map) {
        ASSERT_EQ(key.View(), "Key" + std::to_string(expected));
        ASSERT_EQ(value, expected);
        ASSERT_EQ(map.Find({"KEY" + std::to_string(expected++), UTF8Encoding}), &value);
    }
    EXPECT_EQ(expected, 1000);
}

TEST(stringmap, CaseSensitiveFormSeparatesCaseAndTag) {
    stringmap<int> folding(BucketExponent{1});
    CaseSensitiveStringMap<int> exact(BucketExponent{1});
    for (const CountedString& key : {CountedString("Print"), {"PRINT"}, {"Print", UTF8Encoding}, {"Print"}, {""}}) {
        folding.Insert(key, 0);
        exact.Insert(key, 0);
    }
    EXPECT_EQ(folding.Count(), 2);
    EXPECT_EQ(exact.Count(), 4);
}

TEST(stringmap, IteratorsFollowInsertionsAndSurviveClear) {
    stringmap<int> map;
    int value = 0;
    auto madeWhenEmpty = map.NewIterator();
    map.Insert("a", 1);
    auto iterator = map.NewIterator();
    EXPECT_FALSE(madeWhenEmpty->Next(value));
    EXPECT_TRUE(iterator->Key().IsEmpty());
    EXPECT_TRUE(iterator->Next(value));
    map.Insert("b", 2);
    EXPECT_TRUE(iterator->Next(value));
    EXPECT_EQ(iterator->Key().View(), "b");

    map.Clear();
    map.Rehash(0);
    EXPECT_FALSE(iterator->Advance());
    EXPECT_EQ(TakeReports(), (Reports{"failed assertion: stringmap line 514", "failed assertion: stringmap line 580"}));

    map.Insert("c", 3);
    std::string keys;
    for (const auto& pair : map) keys += pair.key.View();
    EXPECT_EQ(keys, "c");
}

TEST(Assertion, LeavesOutALineNumberThatHasNoRoom) {
    uint32_t before = FailedAssertionCount();
    std::string fits(1006, 'u');
    ReportFailedAssertion("", fits.c_str(), 351);
    ReportFailedAssertion("m", fits.c_str(), 351);
    ReportFailedAssertion(fits.c_str(), fits.c_str(), 351);
    EXPECT_EQ(TakeReports(), (Reports{fits + " line 351", "m" + fits + " line ", std::string(1022, 'u')}));
    EXPECT_EQ(FailedAssertionCount() - before, 3u);
}

}  // namespace
}  // namespace qz
