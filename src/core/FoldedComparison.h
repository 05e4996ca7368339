// The byte comparisons of CaseFolding.h, written to be expanded where they are used: a script compares strings at
// nearly every step, and sorting an array compares each pair of strings through the same routine, so the string
// routines take these in place rather than by a further call.
//
// Texts that are compared most often share a long part at the start, or are equal, so texts of sixteen bytes or more
// go sixteen at a time: a to z folded in the block of each, and only the first place where the two could still differ
// judged alone, as it always was, so the order is the same to the last byte.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "core/CaseFolding.h"

namespace qz {

namespace folding {

constexpr size_t kBlock = sizeof(__m128i);

[[gnu::always_inline]] inline int Order(uint32_t a, uint32_t b) { return (a > b) - (a < b); }

template <Folding kFolding>
[[gnu::always_inline]] inline uint32_t FoldByte(char c) {
    if constexpr (kFolding == Folding::MacRoman) return CaseFoldTable[uint8_t(c)];
    return FoldASCII(uint8_t(c));
}

// A to z brought to upper case: the bytes that lie from 'a' to 'a' + 25 lose 0x20.
[[gnu::always_inline]] inline __m128i FoldBlockASCII(__m128i bytes) {
    __m128i fromA = _mm_sub_epi8(bytes, _mm_set1_epi8('a'));
    __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8('z' - 'a')), fromA);
    return _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
}

// A bit for each place of the sixteen bytes from `a` and `b` where folding may leave the two unequal, which is where
// they differ once a to z are folded. That holds for the table too, which folds no byte of 0x80 or more to one below
// it and changes no other byte below it.
[[gnu::always_inline]] inline unsigned PlacesToJudge(const char* a, const char* b) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(FoldBlockASCII(x), FoldBlockASCII(y)))) & 0xFFFF;
}

}  // namespace folding

// -1, 0 or 1, as CaseFolding.h gives them.
template <Folding kFolding>
[[gnu::always_inline]] inline int CompareFoldedBytes(std::string_view a, std::string_view b) {
    using namespace folding;
    size_t common = std::min(a.size(), b.size());
    auto judge = [&](size_t i) { return Order(FoldByte<kFolding>(a[i]), FoldByte<kFolding>(b[i])); };

    if (common < kBlock) {
        for (size_t i = 0; i < common; ++i) {
            if (a[i] == b[i]) continue;
            if (int order = judge(i)) return order;
        }
        return Order(a.size(), b.size());
    }

    // The last block is read again from `common` - 16 at the end, leaving out the places before `next`, which are
    // judged already.
    size_t next = 0;
    while (next < common) {
        size_t at = std::min(next, common - kBlock);
        unsigned places = PlacesToJudge(a.data() + at, b.data() + at) & (0xFFFFu << (next - at));
        if (places == 0) {
            next = at + kBlock;
            continue;
        }
        next = at + std::countr_zero(places);
        if (int order = judge(next)) return order;
        ++next;
    }
    return Order(a.size(), b.size());
}

// The first eight bytes of a text folded, the first of them highest, and zeros past its end. Of two texts, the one of
// the smaller prefix is the one that CompareFoldedBytes puts first, and only where the prefixes are equal need the
// texts be compared.
constexpr size_t kFoldedPrefixLength = sizeof(uint64_t);

template <Folding kFolding>
[[gnu::always_inline]] inline uint64_t FoldedPrefix(std::string_view text) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < kFoldedPrefixLength; ++i) {
        prefix = prefix << 8 | (i < text.size() ? folding::FoldByte<kFolding>(text[i]) : 0);
    }
    return prefix;
}

// How many bytes at the start of the two are the same once folded.
template <Folding kFolding>
size_t FoldedCommonLength(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    size_t length = 0;
    while (length < common && folding::FoldByte<kFolding>(a[length]) == folding::FoldByte<kFolding>(b[length])) {
        ++length;
    }
    return length;
}

}  // namespace qz
