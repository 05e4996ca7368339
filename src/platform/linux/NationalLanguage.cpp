// The national-language services without Windows, for a system whose code page is Latin 1 or Shift-JIS. A character is
// handled as its code: one byte, or the lead byte times 256 plus the trail byte.
#include "platform/NationalLanguage.h"

#include <cstdio>

#include "platform/linux/StandIn.h"

namespace qz::platform {
namespace {

struct CaseRange {
    uint16_t firstUpper;
    uint16_t firstLower;
    uint16_t count;
};

constexpr CaseRange kLatin1Cases[] = {
    {'A', 'a', 26},  {0xC0, 0xE0, 23}, {0xD8, 0xF8, 7}, {0x8A, 0x9A, 1},
    {0x8C, 0x9C, 1}, {0x8E, 0x9E, 1},  {0x9F, 0xFF, 1},
};

// Full-width Latin, Greek and Cyrillic letters. The small Cyrillic ones step over the unused trail byte 0x7F.
constexpr CaseRange kShiftJISCases[] = {
    {'A', 'a', 26}, {0x8260, 0x8281, 26}, {0x839F, 0x83BF, 24}, {0x8440, 0x8470, 15}, {0x844F, 0x8480, 18},
};

constexpr uint16_t kLatin1NoBreakSpace = 0xA0;
constexpr uint16_t kShiftJISIdeographicSpace = 0x8140;

constinit CodePage systemCodePage = kLatin1CodePage;
constinit const char* decimalSeparator = ".";
constinit const char* thousandsSeparator = ",";

bool IsShiftJIS() { return systemCodePage == kShiftJISCodePage; }

uint16_t MapCase(uint16_t code, uint16_t CaseRange::*from, uint16_t CaseRange::*to) {
    for (const CaseRange& range : IsShiftJIS() ? std::span<const CaseRange>(kShiftJISCases) : kLatin1Cases) {
        if (code >= range.*from && code < range.*from + range.count) return code - range.*from + range.*to;
    }
    return code;
}

uint16_t Raise(uint16_t code) { return MapCase(code, &CaseRange::firstLower, &CaseRange::firstUpper); }
uint16_t Lower(uint16_t code) { return MapCase(code, &CaseRange::firstUpper, &CaseRange::firstLower); }

uint16_t TakeCharacter(std::string_view& text) {
    uint8_t first = text[0];
    bool twoBytes = text.size() > 1 && IsLeadByte(first);
    uint16_t code = twoBytes ? first << 8 | uint8_t(text[1]) : first;
    text.remove_prefix(twoBytes ? 2 : 1);
    return code;
}

void ConvertCase(std::span<char> text, uint16_t (*convert)(uint16_t)) {
    char* out = text.data();
    for (std::string_view rest(text.data(), text.size()); !rest.empty();) {
        uint16_t code = convert(TakeCharacter(rest));
        if (code > UINT8_MAX) *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code);
    }
}

}  // namespace

void standin::SetSystemCodePage(CodePage codePage) { systemCodePage = codePage; }

void standin::SetNumberSeparators(const char* decimal, const char* thousands) {
    decimalSeparator = decimal;
    thousandsSeparator = thousands;
}

bool IsLeadByte(uint8_t byte) {
    return IsShiftJIS() && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

void ConvertToUpperCase(std::span<char> text) { ConvertCase(text, Raise); }
void ConvertToLowerCase(std::span<char> text) { ConvertCase(text, Lower); }

CharacterType GetCharacterType(std::string_view character) {
    uint16_t code = TakeCharacter(character);
    bool blank =
        code == ' ' || code == '\t' || code == (IsShiftJIS() ? kShiftJISIdeographicSpace : kLatin1NoBreakSpace);
    return {.upper = Lower(code) != code, .space = blank || (code >= '\n' && code <= '\r'), .blank = blank};
}

// Letter case only breaks a tie, and then the small letter comes first.
int CollateText(std::string_view a, std::string_view b, LetterCase letterCase) {
    int tieBreak = 0;
    while (!a.empty() && !b.empty()) {
        uint16_t first = TakeCharacter(a);
        uint16_t second = TakeCharacter(b);
        if (Lower(first) != Lower(second)) return Lower(first) < Lower(second) ? -1 : 1;
        if (first != second && tieBreak == 0) tieBreak = first == Lower(first) ? -1 : 1;
    }
    if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
    return letterCase == LetterCase::Ignored ? 0 : tieBreak;
}

bool GetNumberSeparator(NumberSeparator separator, std::span<char> buffer) {
    const char* text = separator == NumberSeparator::Decimal ? decimalSeparator : thousandsSeparator;
    return size_t(std::snprintf(buffer.data(), buffer.size(), "%s", text)) < buffer.size();
}

}  // namespace qz::platform
