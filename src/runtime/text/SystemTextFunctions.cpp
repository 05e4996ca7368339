// Character codes, letter case, comparison, and conversion between numbers and text.
#include "runtime/text/SystemTextFunctions.h"

#include "platform/NationalLanguage.h"
#include "runtime/text/CodePageTables.h"
#include "runtime/text/FormatNumber.h"
#include "runtime/text/ParseNumber.h"

namespace qz::runtime {
namespace {

// Str(12345.678) has five integer digits, which leaves two decimals: "12345.68".
constexpr int32_t kStrDigits = 7;
constexpr int32_t kBytewiseMode = 0;

// An untagged copy of the text, changed in place by `edit`.
CountedString EditedCopy(const CountedString& text, void (*edit)(std::span<char>)) {
    CountedString copy(text.View(), UnknownEncoding);
    // An empty copy has no first byte to point at.
    if (!copy.IsEmpty()) edit({copy.WritableAt(0), size_t(copy.Length())});
    return copy;
}

// Only white space begins a word, so "o'NEIL x-RAY" becomes "O'neil X-ray".
void ConvertToTitleCase(std::span<char> text) {
    bool atWordStart = true;
    // A lead byte at the end without its trail byte stops the loop and is left as it is.
    while (!text.empty() && size_t(CharacterSize(text[0])) <= text.size()) {
        std::span<char> character = text.first(CharacterSize(text[0]));
        text = text.subspan(character.size());

        platform::CharacterType type = platform::GetCharacterType({character.data(), character.size()});
        bool isBlank = type.space || type.blank;
        if (!isBlank && atWordStart && !type.upper) platform::ConvertToUpperCase(character);
        if (!isBlank && !atWordStart && type.upper) platform::ConvertToLowerCase(character);
        atWordStart = isBlank;
    }
}

}  // namespace

TextFunctions* GetSystemTextFunctions() {
    static SystemTextFunctions instance;
    return &instance;
}

int32_t SystemTextFunctions::Asc(Text text) {
    BuildCodePageTables();
    uint8_t first = text.CString()[0];
    // The lead byte becomes the high byte: 0x82 followed by 0xA0 gives 0x82A0, or 33440. The cast
    // keeps a trail byte above 127 from turning negative.
    return text.Length() > 1 && LeadByteTable[first] ? first << 8 | uint8_t(text.View()[1]) : first;
}

CountedString SystemTextFunctions::Chr(int32_t code) {
    const char bytes[] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    // In a single-byte code page only the low byte counts, so 321 (0x141) gives "A". A double-byte
    // one writes both bytes of a code above 255, which undoes Asc.
    bool twoBytes = BuildCodePageTables() && code > UINT8_MAX;
    return {{twoBytes ? bytes : bytes + 1, std::end(bytes)}, UnknownEncoding};
}

CountedString SystemTextFunctions::Lowercase(Text text) { return EditedCopy(text, platform::ConvertToLowerCase); }
CountedString SystemTextFunctions::Uppercase(Text text) { return EditedCopy(text, platform::ConvertToUpperCase); }

CountedString SystemTextFunctions::Titlecase(Text text) {
    // ConvertToTitleCase steps by CharacterSize, which needs the tables filled.
    BuildCodePageTables();
    return EditedCopy(text, ConvertToTitleCase);
}

int32_t SystemTextFunctions::Compare(Text a, Text b) {
    // Texts that share storage are equal, so the system need not be asked.
    if (a.Storage() == b.Storage()) return 0;
    return platform::CollateText(a.View(), b.View(), platform::LetterCase::Ignored);
}

int32_t SystemTextFunctions::StrComp(Text a, Text b, int32_t mode) {
    if (mode != kBytewiseMode) return platform::CollateText(a.View(), b.View(), platform::LetterCase::Respected);
    int order = a.View().compare(b.View());
    // Only the sign of compare's result is defined, so it is reduced to -1, 0 or 1. Bytewise, "a"
    // (97) against "B" (66) gives 1.
    return (order > 0) - (order < 0);
}

CountedString SystemTextFunctions::Str(double value) {
    return FormatNumberStr(value, NumberForm::Automatic, kStrDigits);
}

double SystemTextFunctions::Val(Text text) { return ParseNumber(text.View()); }

CountedString SystemTextFunctions::CStr(double value) {
    static NumberSeparators separators;
    // Read on the first call and then kept for the life of the process, whereas CDbl asks each
    // time.
    if (separators.decimal.IsEmpty()) separators = GetLocaleNumberSeparators();

    // Replace leaves its result untagged, which would take the tag off any text that the number is joined to.
    CountedString text = Replace(Str(value), ".", separators.decimal);
    if (text.IsASCII()) text.SetEncoding(ASCIIEncoding);
    return text;
}

double SystemTextFunctions::CDbl(Text text) {
    NumberSeparators separators = GetLocaleNumberSeparators();
    // Thousands separators must go first. Where they are "." and the decimal is ",", "1.234,5"
    // becomes "1234,5" and then "1234.5"; the other order would remove the new point too and give
    // 12345. An empty thousands separator leaves the text unchanged.
    return Val(ReplaceAll(ReplaceAll(text, separators.thousands, {}), separators.decimal, "."));
}

CountedString SystemTextFunctions::NotImplemented(Text) { return "Not Implemented Yet"; }

}  // namespace qz::runtime
