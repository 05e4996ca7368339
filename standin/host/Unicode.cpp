#include "standin/host/Unicode.h"

#include <emmintrin.h>

#include <bit>
#include <cstring>

namespace qz::standin {
namespace {

constexpr int kBitsPerTrailByte = 6;
constexpr uint8_t kTrailMark = 0x80;
constexpr uint8_t kTrailMask = 0x3F;

// `count` pairs of letters, each `step` after the one before.
struct CaseRange {
    char32_t firstUpper;
    char32_t firstLower;
    uint32_t count;
    uint32_t step = 1;
};

// Where two rows hold one letter, the first decides.
constexpr CaseRange kCaseRanges[] = {
    {U'A', U'a', 26},   {U'À', U'à', 23},   {U'Ø', U'ø', 7},     {U'Ÿ', U'ÿ', 1},    {U'Ā', U'ā', 24, 2},
    {U'Ĳ', U'ĳ', 3, 2}, {U'Ĺ', U'ĺ', 8, 2}, {U'Ŋ', U'ŋ', 23, 2}, {U'Ź', U'ź', 3, 2}, {U'Α', U'α', 17},
    {U'Σ', U'σ', 9},    {U'Σ', U'ς', 1},    {U'Ά', U'ά', 1},     {U'Έ', U'έ', 3},    {U'Ό', U'ό', 1},
    {U'Ύ', U'ύ', 2},    {U'А', U'а', 32},   {U'Ѐ', U'ѐ', 16},    {U'Ａ', U'ａ', 26},
};

char32_t MapCase(char32_t character, char32_t CaseRange::*from, char32_t CaseRange::*to) {
    for (const CaseRange& range : kCaseRanges) {
        uint32_t distance = character - range.*from;
        if (distance < range.count * range.step && distance % range.step == 0) return range.*to + distance;
        if (IsASCII(character)) break;  // the first row is all that ASCII needs
    }
    return character;
}

int EncodedSize(char32_t character) {
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// Sixteen bytes at a time, their top bits gathered into one word by SSE2; the last sixteen are read again for the
// bytes left over. Out of line, as most texts are shorter.
[[gnu::noinline]] size_t CountLeadingASCIIInBlocks(std::string_view utf8) {
    constexpr size_t kBlock = sizeof(__m128i);
    auto nonASCII = [&](size_t at) {
        return unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + at))));
    };
    size_t size = utf8.size();
    size_t count = 0;
    for (; count + kBlock <= size; count += kBlock) {
        if (unsigned found = nonASCII(count); found != 0) return count + std::countr_zero(found);
    }
    unsigned found = nonASCII(size - kBlock) >> (kBlock - (size - count));
    return found != 0 ? count + std::countr_zero(found) : size;
}

}  // namespace

// A text shorter than a block goes a word at a time. Most such texts are all ASCII, and four words that overlap, two
// from either end, say so at once for any of four bytes or more.
size_t CountLeadingASCII(std::string_view utf8) {
    if (utf8.size() >= sizeof(__m128i)) return CountLeadingASCIIInBlocks(utf8);
    constexpr uint32_t kTopBits = 0x80808080;
    auto wordAt = [&](size_t at) {
        uint32_t word;
        std::memcpy(&word, &utf8[at], sizeof word);
        return word;
    };
    size_t size = utf8.size();
    if (size >= sizeof(uint32_t)) {
        size_t inner = size >= 2 * sizeof(uint32_t) ? sizeof(uint32_t) : 0;
        uint32_t words =
            wordAt(0) | wordAt(inner) | wordAt(size - sizeof(uint32_t) - inner) | wordAt(size - sizeof(uint32_t));
        if ((words & kTopBits) == 0) return size;
    }
    size_t count = 0;
    for (; count + sizeof(uint32_t) <= size; count += sizeof(uint32_t)) {
        if (wordAt(count) & kTopBits) break;
    }
    while (count < utf8.size() && IsASCII(static_cast<uint8_t>(utf8[count]))) ++count;
    return count;
}

char32_t TakeCharacter(std::string_view& utf8) {
    uint8_t lead = utf8.front();
    utf8.remove_prefix(1);
    if (IsASCII(lead)) return lead;

    int size = std::countl_one(lead);
    char32_t character = lead & (0x7F >> size);
    std::string_view trail = utf8.substr(0, size - 1);
    for (uint8_t byte : trail) {
        if ((byte & ~kTrailMask) != kTrailMark) return kReplacementCharacter;
        character = character << kBitsPerTrailByte | (byte & kTrailMask);
    }
    if (trail.empty() || int(trail.size()) + 1 != size || EncodedSize(character) != size) return kReplacementCharacter;
    utf8.remove_prefix(trail.size());
    return character;
}

char* WriteCharacter(char32_t character, char* out) {
    int trailing = EncodedSize(character) - 1;
    *out++ = static_cast<char>((trailing ? 0xFF80 >> trailing : 0) | character >> kBitsPerTrailByte * trailing);
    while (trailing-- > 0) {
        *out++ = static_cast<char>(kTrailMark | (character >> kBitsPerTrailByte * trailing & kTrailMask));
    }
    return out;
}

bool IsCharacter(char32_t code) {
    constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF, kLastCharacter = 0x10FFFF;
    return code <= kLastCharacter && (code < kFirstSurrogate || code > kLastSurrogate);
}

// The trims ask of every character, and most are letters: a character past the space is answered by two comparisons.
bool IsWhiteSpace(char32_t character) {
    if (character > U' ') return character == U'\u00A0' || character == U'\u3000';
    return character == U' ' || (character >= U'\t' && character <= U'\r');
}

char32_t ToUpperCase(char32_t character) { return MapCase(character, &CaseRange::firstLower, &CaseRange::firstUpper); }
char32_t ToLowerCase(char32_t character) { return MapCase(character, &CaseRange::firstUpper, &CaseRange::firstLower); }

}  // namespace qz::standin
