// What the system knows about text in its own code page, and about the user's locale.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qz::platform {

// Whether the byte begins a two-byte character.
bool IsLeadByte(uint8_t byte);

// In place. The second byte of a two-byte character is never taken for a letter of its own.
void ConvertToUpperCase(std::span<char> text);
void ConvertToLowerCase(std::span<char> text);

struct CharacterType {
    bool upper = false;
    bool space = false;  // white space of any kind, line ends included
    bool blank = false;  // white space within a line
};

// Of one character, of one byte or two.
CharacterType GetCharacterType(std::string_view character);

enum class LetterCase { Respected, Ignored };

// -1, 0 or 1 in the locale's order; 0 also when the system cannot tell.
int CollateText(std::string_view a, std::string_view b, LetterCase letterCase);

enum class NumberSeparator { Decimal, Thousands };

// Writes the separator and a NUL. False when it does not fit or cannot be had; the buffer is then undefined.
bool GetNumberSeparator(NumberSeparator separator, std::span<char> buffer);

}  // namespace qz::platform
