/*
 * Hands each question about single- and double-byte text to one call of Windows' ANSI interface,
 * with the user's locale where the call takes one, and keeps nothing between calls.
 */
#include "platform/NationalLanguage.h"

#include <windows.h>

namespace qz::platform {

bool IsLeadByte(uint8_t byte) { return IsDBCSLeadByte(byte); }

void ConvertToUpperCase(std::span<char> text) { CharUpperBuffA(text.data(), text.size()); }
void ConvertToLowerCase(std::span<char> text) { CharLowerBuffA(text.data(), text.size()); }

CharacterType GetCharacterType(std::string_view character) {
    WORD types[2] = {};  // the call may write a word for each byte
    GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, character.data(), character.size(), types);
    return {(types[0] & C1_UPPER) != 0, (types[0] & C1_SPACE) != 0, (types[0] & C1_BLANK) != 0};
}

int CollateText(std::string_view a, std::string_view b, LetterCase letterCase) {
    DWORD flags = letterCase == LetterCase::Ignored ? NORM_IGNORECASE : 0;
    int order = CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), a.size(), b.data(), b.size());
    // Windows answers 1, 2 or 3 for less, equal or greater and 0 on failure, so 2 and 0 both
    // become 0.
    return order == CSTR_LESS_THAN ? -1 : order == CSTR_GREATER_THAN ? 1 : 0;
}

bool GetNumberSeparator(NumberSeparator separator, std::span<char> buffer) {
    LCTYPE item = separator == NumberSeparator::Decimal ? LOCALE_SDECIMAL : LOCALE_STHOUSAND;
    // The count includes the terminating null, so a separator of one character needs two bytes.
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer.data(), buffer.size()) != 0;
}

}  // namespace qz::platform
