// Comparing text without regard to letter case. Folding is to upper case, so "_" sorts after the letters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qz {

// The two foldings that the comparisons below use. Below 0x80 they are the same.
enum class Folding {
    ASCII,     // FoldASCII
    MacRoman,  // CaseFoldTable
};

// The upper-case mapping of Mac OS Roman: a to z, and thirty accented letters.
extern const std::array<uint8_t, 256> CaseFoldTable;

// Folds a to z alone, which is all that is safe in text of another encoding.
constexpr uint32_t FoldASCII(uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// All of these give -1, 0 or 1; a prefix sorts before the longer text.

// Through CaseFoldTable.
int CompareBytesIgnoringCase(std::string_view a, std::string_view b);

// Through CaseFoldTable. Null sorts before every text.
int CompareCStringsIgnoringCase(const char* a, const char* b);

// Through FoldASCII, by byte and by little-endian 16-bit unit.
int CompareIgnoringASCIICase(std::string_view a, std::string_view b);
int CompareUTF16IgnoringASCIICase(std::string_view a, std::string_view b);

}  // namespace qz
