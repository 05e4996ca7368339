#include "frontend/lexer/Keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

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

constexpr size_t kShortestKeyword = std::ranges::min(KeywordTable, {}, &std::string_view::size).size();
constexpr size_t kLongestKeyword = std::ranges::max(KeywordTable, {}, &std::string_view::size).size();

// A keyword is told by its length and three of its bytes, its first two and its last, so a word is hashed without a
// loop. Setting the bit that tells the two cases of an ASCII letter apart makes either case of a letter one value.
constexpr uint32_t kCaseBits = 0x20202020;

constexpr uint32_t KeyOf(std::string_view word) {
    const auto byte = [&](size_t index) { return static_cast<uint32_t>(static_cast<uint8_t>(word[index])); };
    return (byte(0) | byte(1) << 8 | byte(word.size() - 1) << 16 | static_cast<uint32_t>(word.size()) << 24) |
           kCaseBits;
}

constexpr int kBucketBits = 10;
constexpr size_t kBucketCount = size_t{1} << kBucketBits;
constexpr uint8_t kEmpty = UINT8_MAX;
static_assert(std::size(KeywordTable) < kEmpty);

constexpr size_t BucketOf(uint32_t key, uint32_t multiplier) { return (key * multiplier) >> (32 - kBucketBits); }

// The first multiplier, in a fixed sequence, that gives every keyword a bucket of its own; the compiler searches.
constexpr uint32_t kMultiplier = [] {
    for (uint32_t multiplier = 0x9E3779B1;; multiplier += 0x6A09E668) {
        std::array<bool, kBucketCount> taken{};
        bool collides = false;
        for (std::string_view keyword : KeywordTable) {
            bool& bucket = taken[BucketOf(KeyOf(keyword), multiplier)];
            collides = collides || bucket;
            bucket = true;
        }
        if (!collides) return multiplier;
    }
}();

// A perfect hash table of indices into KeywordTable, made by the compiler: one candidate for each word.
constexpr auto KeywordMap = [] {
    std::array<uint8_t, kBucketCount> buckets;
    buckets.fill(kEmpty);
    for (size_t index = 0; index < std::size(KeywordTable); ++index) {
        buckets[BucketOf(KeyOf(KeywordTable[index]), kMultiplier)] = static_cast<uint8_t>(index);
    }
    return buckets;
}();

// A word is compared in three loads of four of its bytes: its first four, its last four, and the four from its fifth
// byte, which together cover up to twelve bytes. A shorter word packs its bytes into the first load alone.
//
// In a keyword's mask the bit that tells the two cases of an ASCII letter apart is clear, so that (byte & mask) is the
// upper case of either case of that letter, and of no other byte. Every other byte must match exactly.
constexpr size_t kLoadBytes = 4;
constexpr uint8_t kLetterMask = 0xDF;
constexpr uint8_t kExactMask = 0xFF;
static_assert(kLongestKeyword <= 3 * kLoadBytes);

struct Chunk {
    uint32_t bytes = 0;  // with each letter in upper case
    uint32_t mask = 0;
};

struct KeywordPattern {
    Chunk first, middle, last;
};

constexpr size_t MiddleStart(size_t size) { return std::min(kLoadBytes, size - kLoadBytes); }

constexpr Chunk ChunkOf(std::string_view keyword, size_t start, size_t count) {
    Chunk chunk;
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<uint8_t>(keyword[start + i]);
        const bool isLetter = FoldASCII(byte) >= 'A' && FoldASCII(byte) <= 'Z';
        chunk.bytes |= FoldASCII(byte) << 8 * i;
        chunk.mask |= uint32_t{isLetter ? kLetterMask : kExactMask} << 8 * i;
    }
    return chunk;
}

constexpr KeywordPattern PatternOf(std::string_view keyword) {
    if (keyword.size() < kLoadBytes) return {ChunkOf(keyword, 0, keyword.size()), {}, {}};
    return {ChunkOf(keyword, 0, kLoadBytes), ChunkOf(keyword, MiddleStart(keyword.size()), kLoadBytes),
            ChunkOf(keyword, keyword.size() - kLoadBytes, kLoadBytes)};
}

constexpr auto KeywordPatterns = [] {
    std::array<KeywordPattern, std::size(KeywordTable)> patterns{};
    for (size_t index = 0; index < std::size(KeywordTable); ++index) patterns[index] = PatternOf(KeywordTable[index]);
    return patterns;
}();

uint32_t Load(const char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

uint32_t Mismatch(const Chunk& keyword, uint32_t word) { return (word & keyword.mask) ^ keyword.bytes; }

// The caller has checked that the word is as long as the keyword.
bool SpellsKeyword(std::string_view word, const KeywordPattern& keyword) {
    if (word.size() < kLoadBytes) {
        uint32_t packed = 0;
        for (size_t i = 0; i < word.size(); ++i) packed |= uint32_t{static_cast<uint8_t>(word[i])} << 8 * i;
        return Mismatch(keyword.first, packed) == 0;
    }
    return (Mismatch(keyword.first, Load(word.data())) |
            Mismatch(keyword.middle, Load(&word[MiddleStart(word.size())])) |
            Mismatch(keyword.last, Load(&word[word.size() - kLoadBytes]))) == 0;
}

}  // namespace

std::optional<TokenCode> FindKeyword(std::string_view word) {
    // Most words are names, and many are longer than any keyword.
    if (word.size() < kShortestKeyword || word.size() > kLongestKeyword) return std::nullopt;
    const size_t index = KeywordMap[BucketOf(KeyOf(word), kMultiplier)];
    if (index == kEmpty || KeywordTable[index].size() != word.size() || !SpellsKeyword(word, KeywordPatterns[index])) {
        return std::nullopt;
    }

    // "#bad" only holds a place in the numbering.
    auto keyword = static_cast<TokenCode>(kFirstKeyword + index);
    if (keyword == TokenCode::HashBad) return std::nullopt;
    return keyword;
}

}  // namespace qz
