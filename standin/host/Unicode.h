// The little that the host knows of Unicode: UTF-8, white space, and the letter case of the Latin, Greek and Cyrillic
// alphabets.
#pragma once

#include <cstring>

#include "core/string.h"

namespace qz::standin {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr int kLongestCharacter = 4;  // bytes

constexpr bool IsASCII(char32_t character) { return character < 0x80; }

// How many bytes at the start of the text are ASCII, and so characters of their own. Much quicker than taking them.
size_t CountLeadingASCII(std::string_view utf8);

// Whether a text of a few bytes, as most pieces of a text are, is all ASCII, answered without a call: two words that
// overlap cover four to eight bytes, and three bytes cover one to three. Anything longer is left to CountLeadingASCII.
inline bool IsShortASCII(std::string_view text) {
    constexpr size_t kWord = sizeof(uint32_t);
    constexpr uint32_t kTopBits = 0x80808080;
    size_t size = text.size();
    if (size > 2 * kWord || size == 0) return false;
    if (size < kWord) return ((text[0] | text[size / 2] | text[size - 1]) & 0x80) == 0;
    uint32_t first, last;
    std::memcpy(&first, text.data(), kWord);
    std::memcpy(&last, text.data() + size - kWord, kWord);
    return ((first | last) & kTopBits) == 0;
}

// Removes the first character of a text that is not empty. A byte that begins no whole character, as a byte-wise cut
// may leave one, is a character of its own and reads as kReplacementCharacter.
char32_t TakeCharacter(std::string_view& utf8);

// Gives the end of what it wrote.
char* WriteCharacter(char32_t character, char* out);

bool IsCharacter(char32_t code);
bool IsWhiteSpace(char32_t character);

// Both cases of a letter have the same length in UTF-8.
char32_t ToUpperCase(char32_t character);
char32_t ToLowerCase(char32_t character);

}  // namespace qz::standin
