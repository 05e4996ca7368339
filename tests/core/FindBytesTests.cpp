#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/FindBytes.h"
#include "support/Heap.h"

namespace qz {
namespace {

using Offsets = std::vector<size_t>;

constexpr BytePattern::ByteMap Identity() {
    BytePattern::ByteMap map{};
    for (int byte = 0; byte < 256; ++byte) map[byte] = static_cast<uint8_t>(byte);
    return map;
}

// Two cases of a letter, as a case map folds them.
constexpr BytePattern::ByteMap kTwoCases = [] {
    BytePattern::ByteMap map = Identity();
    map['A'] = 'a';
    map['B'] = 'b';
    return map;
}();

// Three bytes with one image, more than a byte scan looks for.
constexpr BytePattern::ByteMap kTriple = [] {
    BytePattern::ByteMap map = Identity();
    map['A'] = map['c'] = 'a';
    return map;
}();

// Pairs whose bytes differ in one bit other than the case bit, and in two bits; 'f' differs from both of the second
// in one of those bits, and is no match for either.
constexpr BytePattern::ByteMap kPairsApart = [] {
    BytePattern::ByteMap map = Identity();
    map['c'] = 'a';
    map['d'] = 'b';
    return map;
}();

Offsets EveryMatch(std::string_view text, std::string_view pattern, size_t from, const BytePattern::ByteMap& map) {
    Offsets matches;
    auto same = [&](char a, char b) { return map[static_cast<uint8_t>(a)] == map[static_cast<uint8_t>(b)]; };
    for (size_t at = from; !pattern.empty() && at + pattern.size() <= text.size(); ++at) {
        if (std::equal(pattern.begin(), pattern.end(), text.begin() + at, same)) matches.push_back(at);
    }
    return matches;
}

Offsets Offered(const BytePattern& finder, std::string_view text, size_t from) {
    Offsets offered;
    finder.Find(text, from, [&](size_t at) {
        offered.push_back(at);
        return false;
    });
    return offered;
}

// Every text of up to `longest` letters of the alphabet.
std::vector<std::string> AllTexts(std::string_view alphabet, size_t longest) {
    std::vector<std::string> texts{""};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].size() == longest) continue;
        for (char letter : alphabet) texts.push_back(texts[i] + letter);
    }
    return texts;
}

// Small alphabets make every kind of period and overlap, and each search is held against trying every offset.
TEST(BytePattern, OffersEveryMatchInOrder) {
    struct Case {
        std::string_view alphabet;
        const BytePattern::ByteMap* map;
        size_t longestPattern, longestText;
    };
    const Case kAlphabets[] = {
        {"ab", nullptr, 5, 8},
        {"aAbB", &kTwoCases, 3, 4},
        {"aAcb", &kTriple, 3, 4},
    };
    constexpr BytePattern::ByteMap kSame = Identity();
    std::vector<std::string> failures;
    for (const Case& test : kAlphabets) {
        std::vector<std::string> texts = AllTexts(test.alphabet, test.longestText);
        for (const std::string& pattern : AllTexts(test.alphabet, test.longestPattern)) {
            BytePattern finder(pattern, test.map);
            for (const std::string& text : texts) {
                for (size_t from : {size_t{0}, size_t{1}}) {
                    Offsets matches = EveryMatch(text, pattern, from, test.map ? *test.map : kSame);
                    size_t first = matches.empty() ? BytePattern::kNoMatch : matches[0];
                    if (Offered(finder, text, from) == matches && finder.Find(text, from) == first) continue;
                    failures.push_back(pattern + " in " + text + " from " + std::to_string(from));
                }
            }
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

// A search of many places judges them sixteen at a time, and a short one scans for the first byte; these texts are of
// both lengths, with a last block that is whole or not, and hold matches at both ends. The patterns run to past a
// block, and so are compared whole in one compare or cut, and a place near the end is compared byte by byte.
TEST(BytePattern, OffersEveryMatchInOrderInBlocks) {
    struct Case {
        std::string_view alphabet;
        const BytePattern::ByteMap* map;
    };
    const Case kAlphabets[] = {
        {"ab", nullptr}, {"aAbB", &kTwoCases}, {"aAcb", &kTriple}, {"abcdf", &kPairsApart}, {"abcd", nullptr}};
    constexpr BytePattern::ByteMap kSame = Identity();
    std::mt19937 random(20261230);
    auto pick = [&](std::string_view alphabet, size_t length) {
        std::string text;
        while (text.size() < length) text += alphabet[random() % alphabet.size()];
        return text;
    };
    std::vector<std::string> failures;
    for (const Case& test : kAlphabets) {
        for (int round = 0; round < 400; ++round) {
            std::string pattern = pick(test.alphabet, 1 + random() % 18);
            std::string text = pattern + pick(test.alphabet, random() % 150) + pattern;
            BytePattern finder(pattern, test.map);
            for (size_t from : {size_t{0}, size_t{1}, size_t{17}}) {
                Offsets matches = EveryMatch(text, pattern, from, test.map ? *test.map : kSame);
                if (Offered(finder, text, from) == matches) continue;
                failures.push_back(pattern + " in " + text + " from " + std::to_string(from));
            }
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST(BytePattern, FindsInLongerTexts) {
    std::string text = std::string(1000, 'a') + "b" + std::string(1000, 'a') + "abcabcabd";
    struct Case {
        std::string pattern;
        size_t from, found;
    };
    const Case kLong[] = {
        {std::string(1000, 'a') + "b", 0, 0},
        {"b" + std::string(1000, 'a'), 0, 1000},
        {std::string(1001, 'a'), 0, 1001},
        {"abcabd", 0, 2004},
        {"abcabcabd", 2001, 2001},
        {"abcabcabd", 2002, BytePattern::kNoMatch},
        {"x", 0, BytePattern::kNoMatch},
        {text + "a", 0, BytePattern::kNoMatch},
        {text, 0, 0},
    };
    for (const Case& test : kLong) {
        EXPECT_EQ(BytePattern(test.pattern).Find(text, test.from), test.found) << test.pattern.size();
    }
}

// The search takes the image of each byte that it compares through a functor, and one that counts shows how much
// comparing a search did. That member is private, but an explicit instantiation may name it.
struct CountedImages {
    const BytePattern::ByteMap* map;
    size_t* taken;
    uint8_t operator()(char byte) const {
        ++*taken;
        return map ? (*map)[static_cast<uint8_t>(byte)] : static_cast<uint8_t>(byte);
    }
};

struct OfferAll {
    Offsets* offered;
    bool operator()(size_t at) const {
        offered->push_back(at);
        return false;
    }
};

using CountedFind = size_t (BytePattern::*)(CountedImages, std::string_view, size_t, OfferAll) const;
CountedFind FindCounted();
template <CountedFind find>
struct Expose {
    friend CountedFind FindCounted() { return find; }
};
template struct Expose<&BytePattern::FindThrough<OfferAll, CountedImages>>;

// The two cases of every ASCII letter as one, as the host's searches that ignore case take them.
constexpr BytePattern::ByteMap kLetterCases = [] {
    BytePattern::ByteMap map = Identity();
    for (int byte = 'A'; byte <= 'Z'; ++byte) map[byte] = static_cast<uint8_t>(byte | 0x20);
    return map;
}();

// In ordinary text most places that begin like the pattern go on differently, and a place that cannot begin a match
// is passed by a byte scan rather than compared; trying every place compares about a byte for each byte of text.
TEST(BytePattern, ComparesLittleOfOrdinaryText) {
    std::string letters;
    for (int i = 0; i < 1000; ++i) letters += "abcdefghij";
    letters += "ghijk";
    std::string prose;
    for (int i = 0; i < 100; ++i) prose += "Then the tall tree by the gate threw its shadow on the path to THE town. ";
    prose += "the tower";
    struct Case {
        const std::string& text;
        std::string_view pattern;
        const BytePattern::ByteMap* map;
    };
    const Case kOrdinary[] = {
        {letters, "GHIJK", &kLetterCases},  // a place begins at either case of a letter
        {letters, "ijk", nullptr},
        {prose, "THE TOWER", &kLetterCases},  // at a common letter, and often goes on a while
        {prose, "the tower", nullptr},
        {prose, "town", nullptr},  // and matches on the way
        // Past a block the pattern is cut, and the same holds.
        {letters, "ABCDEFGHIJABCDEFGHIJK", &kLetterCases},
        {prose, "THEN THE TALL TREE BY THE TOWER", &kLetterCases},
    };
    constexpr BytePattern::ByteMap kSame = Identity();
    for (const Case& test : kOrdinary) {
        BytePattern finder(test.pattern, test.map);
        size_t taken = 0;
        Offsets offered;
        (finder.*FindCounted())(CountedImages{test.map, &taken}, test.text, 0, OfferAll{&offered});
        EXPECT_EQ(offered, EveryMatch(test.text, test.pattern, 0, test.map ? *test.map : kSame)) << test.pattern;
        size_t compared = taken / 2;  // a comparison takes the images of two bytes
        EXPECT_LT(compared, test.text.size() / 4) << test.pattern;
    }
}

// A pattern of any length can be searched for, so what it costs may not grow with it: a table of four bytes for each
// byte of a pattern passes the address space at 2^30 of them.
TEST(BytePattern, TakesNoMemoryForItsPattern) {
    std::string pattern(1 << 20, 'a');
    pattern[1000] = 'b';
    size_t before = test::HeapInUse();
    BytePattern finder(pattern, &kTwoCases);
    EXPECT_EQ(test::HeapInUse(), before);
    EXPECT_EQ(finder.Find("aab", 0), BytePattern::kNoMatch);
    EXPECT_EQ(finder.Find("x" + pattern, 0), 1u);
}

}  // namespace
}  // namespace qz
