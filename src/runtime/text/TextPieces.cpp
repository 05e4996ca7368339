// Measuring a text, cutting pieces from it and trimming its ends. Each operation has a form in which a character is a
// byte, and a double-byte form that must walk the text from its start, since a trail byte can look like any other.
#include <algorithm>

#include "platform/NationalLanguage.h"
#include "runtime/text/CodePageTables.h"
#include "runtime/text/SystemTextFunctions.h"

namespace qz::runtime {
namespace {

int32_t Saturate(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

// Empty at the end of the text, and at a lead byte whose trail byte is missing.
std::string_view WholeCharacterAt(const CountedString& text, int32_t offset) {
    int32_t size = CharacterSize(text.CString()[offset]);
    return offset + size <= text.Length() ? text.View().substr(offset, size) : std::string_view();
}

bool IsDBCSBlank(std::string_view character) { return platform::GetCharacterType(character).space; }
bool IsBlankByte(uint8_t byte) { return BlankFlags[byte]; }

int32_t CountLeadingBlankBytes(std::string_view text) {
    return std::find_if_not(text.begin(), text.end(), IsBlankByte) - text.begin();
}

int32_t LengthWithoutTrailingBlankBytes(std::string_view text) {
    return text.rend() - std::find_if_not(text.rbegin(), text.rend(), IsBlankByte);
}

}  // namespace

int32_t SystemTextFunctions::Len(Text text) {
    if (!BuildCodePageTables()) return text.Length();
    int32_t count = 0;
    for (int32_t offset = 0; offset < text.Length(); offset += CharacterSize(text.View()[offset])) ++count;
    return count;
}

CountedString SystemTextFunctions::Left(Text text, int32_t count) {
    return SubstringLeft(text, BuildCodePageTables() ? DBCSCharEnd(text, count) : count);
}

CountedString SystemTextFunctions::Right(Text text, int32_t count) {
    if (!BuildCodePageTables() || count < 1) return SubstringRight(text, count);
    return SubstringFrom(text, DBCSCharStart(text, Len(text) - count + 1) - 1);
}

CountedString SystemTextFunctions::Mid(Text text, int32_t start, int32_t length) {
    if (!BuildCodePageTables()) return Substring(text, Saturate(int64_t{start} - 1), length);
    int32_t first = DBCSCharStart(text, start);
    int32_t last = DBCSCharEnd(text, Saturate(int64_t{start} + length - 1));
    return Substring(text, first - 1, last - first + 1);
}

CountedString SystemTextFunctions::Mid(Text text, int32_t start) {
    return SubstringFrom(text, (BuildCodePageTables() ? DBCSCharStart(text, start) : std::max(start, 1)) - 1);
}

CountedString SystemTextFunctions::LTrim(Text text) {
    if (!BuildCodePageTables()) return SubstringFrom(text, CountLeadingBlankBytes(text.View()));
    for (int32_t offset = 0;;) {
        std::string_view character = WholeCharacterAt(text, offset);
        if (character.empty() || !IsDBCSBlank(character)) return SubstringFrom(text, offset);
        offset += character.size();
    }
}

CountedString SystemTextFunctions::RTrim(Text text) {
    if (!BuildCodePageTables()) return SubstringLeft(text, LengthWithoutTrailingBlankBytes(text.View()));
    for (int32_t offset = 0, end = 0;;) {
        std::string_view character = WholeCharacterAt(text, offset);
        if (character.empty()) return SubstringLeft(text, end);
        offset += character.size();
        if (!IsDBCSBlank(character)) end = offset;
    }
}

CountedString SystemTextFunctions::Trim(Text text) {
    if (BuildCodePageTables()) return RTrim(LTrim(text));
    int32_t start = CountLeadingBlankBytes(text.View());
    return Substring(text, start, LengthWithoutTrailingBlankBytes(text.View()) - start);
}

}  // namespace qz::runtime
