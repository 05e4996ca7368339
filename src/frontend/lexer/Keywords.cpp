#include "frontend/lexer/Keywords.h"

#include <algorithm>
#include <array>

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

constexpr size_t kBucketCount = 256;
constexpr uint8_t kEmpty = UINT8_MAX;

constexpr size_t BucketOf(std::string_view word) {
    uint32_t hash = 0;
    for (uint8_t byte : word) hash = hash * 31 + FoldASCII(byte);
    return hash % kBucketCount;
}

constexpr size_t NextBucket(size_t bucket) { return (bucket + 1) % kBucketCount; }

// An open-addressed hash table of indices into KeywordTable, made by the compiler: nothing to set up or to free.
constexpr auto KeywordMap = [] {
    std::array<uint8_t, kBucketCount> buckets;
    buckets.fill(kEmpty);
    for (size_t index = 0; index < std::size(KeywordTable); ++index) {
        size_t bucket = BucketOf(KeywordTable[index]);
        while (buckets[bucket] != kEmpty) bucket = NextBucket(bucket);
        buckets[bucket] = index;
    }
    return buckets;
}();

// The keyword's length is known to be the word's.
bool SpellsKeyword(std::string_view keyword, std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
        if (FoldASCII(uint8_t(keyword[i])) != FoldASCII(uint8_t(word[i]))) return false;
    }
    return true;
}

}  // namespace

std::optional<TokenCode> FindKeyword(std::string_view word) {
    // Most words are names, and many are longer than any keyword.
    if (word.size() > kLongestKeyword) return std::nullopt;
    for (size_t bucket = BucketOf(word); KeywordMap[bucket] != kEmpty; bucket = NextBucket(bucket)) {
        // Most words are names, not keywords; their lengths alone tell them apart from the keyword in the bucket.
        const std::string_view keywordText = KeywordTable[KeywordMap[bucket]];
        if (keywordText.size() != word.size() || !SpellsKeyword(keywordText, word)) continue;
        auto keyword = static_cast<TokenCode>(kFirstKeyword + KeywordMap[bucket]);

        // "#bad" only holds a place in the numbering.
        if (keyword != TokenCode::HashBad) return keyword;
    }
    return std::nullopt;
}

}  // namespace qz
