#include "frontend/lexer/Keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/CaseFolding.h"

namespace qz {
namespace {

// In the order of TokenCode.
// clang-format off
constexpr std::string_view KeywordTable[] = {
    "If", "Sub", "Function", "Until", "As", "Integer", "End", "Mod", "Dim", "Then",
    "Else", "While", "Wend", "String", "Raise", "For", "Exception", "Array", "Of", "Not",
    "Single", "Double", "GoTo", "And", "Or", "Nil", "Rem", "Next", "ElseIf", "To",
    "True", "False", "ByRef", "Boolean", "New", "Select", "Case", "Return", "Self", "Do",
    "Loop", "Exit", "Redim", "DebugPrint", "DownTo", "Step", "Color", "IsA", "Me", "#pragma",
    "#bad", "ByVal", "Extends", "Assigns", "Const", "#if", "#else", "#endif", "Declare", "Class",
    "Object", "Interface", "Implements", "Inherits", "Public", "Private", "Protected", "Shared", "Namespace", "Module",
    "Static", "Event", "Handles", "Each", "In", "Catch", "Try", "Finally", "Super", "Lib",
    "Inline68k", "Is", "Call",
};
// clang-format on

constexpr int32_t kFirstKeyword = static_cast<int32_t>(TokenCode::If);
static_assert(kFirstKeyword + std::size(KeywordTable) - 1 == static_cast<int32_t>(TokenCode::Call));

constexpr size_t kLongestKeyword = std::ranges::max(KeywordTable, {}, &std::string_view::size).size();

// A word of up to twelve bytes as three words of four, with zeros after it, so that a keyword is told from another
// word with three masked comparisons rather than a loop over its letters.
constexpr size_t kPackedBytes = 12;
static_assert(kLongestKeyword <= kPackedBytes);

using PackedBytes = std::array<uint8_t, kPackedBytes>;
using Packed = std::array<uint32_t, kPackedBytes / 4>;

// In a keyword's mask the bit that tells the two cases of an ASCII letter apart is clear, so that (byte & mask) is the
// upper case of either case of that letter, and of no other byte. Every other byte must match exactly.
constexpr uint8_t kLetterMask = 0xDF;
constexpr uint8_t kExactMask = 0xFF;
// Sets that bit in every byte, which makes both cases of a letter one value for the hash.
constexpr uint32_t kCaseBits = 0x20202020;

struct KeywordPattern {
    Packed bytes;  // with each letter in upper case
    Packed mask;
};

constexpr KeywordPattern PatternOf(std::string_view keyword) {
    PackedBytes bytes{};
    PackedBytes mask{};
    mask.fill(kExactMask);
    for (size_t i = 0; i < keyword.size(); ++i) {
        const auto byte = static_cast<uint8_t>(keyword[i]);
        const bool isLetter = FoldASCII(byte) >= 'A' && FoldASCII(byte) <= 'Z';
        bytes[i] = static_cast<uint8_t>(FoldASCII(byte));
        if (isLetter) mask[i] = kLetterMask;
    }
    return {std::bit_cast<Packed>(bytes), std::bit_cast<Packed>(mask)};
}

constexpr auto KeywordPatterns = [] {
    std::array<KeywordPattern, std::size(KeywordTable)> patterns{};
    for (size_t index = 0; index < std::size(KeywordTable); ++index) patterns[index] = PatternOf(KeywordTable[index]);
    return patterns;
}();

constexpr int kBucketBits = 8;
constexpr size_t kBucketCount = size_t{1} << kBucketBits;
constexpr uint8_t kEmpty = UINT8_MAX;

// Multiplying spreads every byte of the word over the high bits, which pick the bucket.
constexpr size_t BucketOf(const Packed& word) {
    constexpr uint32_t kSpread = 0x9E3779B1;
    uint32_t hash = (word[0] | kCaseBits) * kSpread;
    hash = (hash ^ (word[1] | kCaseBits)) * kSpread;
    hash = (hash ^ (word[2] | kCaseBits)) * kSpread;
    return hash >> (32 - kBucketBits);
}

constexpr size_t NextBucket(size_t bucket) { return (bucket + 1) % kBucketCount; }

// An open-addressed hash table of indices into KeywordTable, made by the compiler: nothing to set up or to free.
constexpr auto KeywordMap = [] {
    std::array<uint8_t, kBucketCount> buckets;
    buckets.fill(kEmpty);
    for (size_t index = 0; index < std::size(KeywordTable); ++index) {
        size_t bucket = BucketOf(PatternOf(KeywordTable[index]).bytes);
        while (buckets[bucket] != kEmpty) bucket = NextBucket(bucket);
        buckets[bucket] = index;
    }
    return buckets;
}();

bool Matches(const KeywordPattern& keyword, const Packed& word) {
    return (((word[0] & keyword.mask[0]) ^ keyword.bytes[0]) | ((word[1] & keyword.mask[1]) ^ keyword.bytes[1]) |
            ((word[2] & keyword.mask[2]) ^ keyword.bytes[2])) == 0;
}

}  // namespace

std::optional<TokenCode> FindKeyword(std::string_view word) {
    // Most words are names, and many are longer than any keyword.
    if (word.size() > kLongestKeyword) return std::nullopt;
    Packed packed{};
    std::memcpy(packed.data(), word.data(), word.size());

    for (size_t bucket = BucketOf(packed); KeywordMap[bucket] != kEmpty; bucket = NextBucket(bucket)) {
        // The zeros after a word match those after a keyword, so a shorter keyword still needs its length checked.
        const size_t index = KeywordMap[bucket];
        if (KeywordTable[index].size() != word.size() || !Matches(KeywordPatterns[index], packed)) continue;
        auto keyword = static_cast<TokenCode>(kFirstKeyword + index);

        // "#bad" only holds a place in the numbering.
        if (keyword != TokenCode::HashBad) return keyword;
    }
    return std::nullopt;
}

}  // namespace qz
