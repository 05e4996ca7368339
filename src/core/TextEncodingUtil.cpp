#include "core/TextEncodingUtil.h"

#include <algorithm>

#include "core/JapaneseEncodings.h"

namespace qz {
namespace {

using platform::CodePage;
using platform::kShiftJISCodePage;
using platform::kUTF16CodePage;

// The system has no code pages for these two. The numbers are ours, and select our own converters.
constexpr CodePage kEUCJPCodePage = 900000;
constexpr CodePage kISO2022JPCodePage = 900001;

constexpr CodePage kEBCDICCodePage = 37;

struct CodePageRow {
    uint16_t base;
    CodePage codePage;
};

constexpr CodePageRow kCodePages[] = {
    {0x0000, 10000},               // Mac Roman
    {0x0001, 10001},               // Mac Japanese
    {0x0006, 10006},               // Mac Greek
    {0x0007, 10007},               // Mac Cyrillic
    {0x0023, 10081},               // Mac Turkish
    {0x0025, 10079},               // Mac Icelandic
    {0x0100, kUTF16CodePage},      // Unicode
    {0x0101, kUTF16CodePage},      // Unicode 1.1
    {0x0103, kUTF16CodePage},      // Unicode 2
    {0x0206, 708},                 // ISO 8859-6 Arabic
    {0x0400, 437},                 // DOS Latin US
    {0x0405, 737},                 // DOS Greek
    {0x0406, 775},                 // DOS Baltic
    {0x0410, 850},                 // DOS Latin 1
    {0x0411, 851},                 // DOS Greek 1
    {0x0412, 852},                 // DOS Latin 2
    {0x0413, 855},                 // DOS Cyrillic
    {0x0414, 857},                 // DOS Turkish
    {0x0415, 860},                 // DOS Portuguese
    {0x0416, 861},                 // DOS Icelandic
    {0x0417, 862},                 // DOS Hebrew
    {0x0418, 863},                 // DOS Canadian French
    {0x0419, 864},                 // DOS Arabic
    {0x041A, 865},                 // DOS Nordic
    {0x041B, 866},                 // DOS Russian
    {0x041C, 869},                 // DOS Greek 2
    {0x041D, 874},                 // DOS Thai
    {0x0420, kShiftJISCodePage},   // DOS Japanese
    {0x0421, 936},                 // DOS Simplified Chinese
    {0x0422, 949},                 // DOS Korean
    {0x0423, 950},                 // DOS Traditional Chinese
    {0x0500, 1252},                // Windows Latin 1
    {0x0501, 1250},                // Windows Latin 2
    {0x0502, 1251},                // Windows Cyrillic
    {0x0503, 1253},                // Windows Greek
    {0x0504, 1254},                // Windows Turkish
    {0x0505, 1255},                // Windows Hebrew
    {0x0506, 1256},                // Windows Arabic
    {0x0507, 1257},                // Windows Baltic
    {0x0508, 1258},                // Windows Vietnamese
    {0x0510, 1361},                // Windows Korean Johab
    {0x0600, 1252},                // US ASCII
    {0x0631, 936},                 // GBK
    {0x0820, kISO2022JPCodePage},  // ISO-2022-JP
    {0x0920, kEUCJPCodePage},      // EUC-JP
    {0x0A01, kShiftJISCodePage},   // Shift-JIS
    {0x0C01, kEBCDICCodePage},     // EBCDIC
    {0x0C02, kEBCDICCodePage},     // EBCDIC, US and Canada
    {0xFFFF, 1252},                // untagged
};

std::optional<CodePage> LookUpCodePage(TextEncoding encoding) {
    if (encoding == UTF8Encoding) return platform::kUTF8CodePage;
    const auto* row = std::ranges::find(kCodePages, static_cast<uint16_t>(encoding), &CodePageRow::base);
    if (row == std::end(kCodePages)) return std::nullopt;
    return row->codePage;
}

bool IsAlwaysAvailable(CodePage codePage) {
    return codePage == platform::kUTF8CodePage || codePage == kUTF16CodePage || codePage == kEUCJPCodePage ||
           codePage == kISO2022JPCodePage;
}

CountedString Decode(const CountedString& text, CodePage codePage) {
    int size = platform::ConvertToUTF16(codePage, text.View(), {});
    if (size == 0) return {};

    // One byte more than is kept, so that with the usual NUL the text ends in a whole zero unit.
    CountedString utf16;
    utf16.Allocate(int64_t{size} + 1);
    if (utf16.IsEmpty()) return {};
    platform::ConvertToUTF16(codePage, text.View(), {utf16.WritableAt(0), static_cast<size_t>(size)});
    *utf16.WritableAt(size) = '\0';
    utf16.Storage()->length = size;
    return utf16;
}

CountedString Encode(const CountedString& utf16, CodePage codePage) {
    CountedString text;
    text.Allocate(platform::ConvertFromUTF16(codePage, utf16.View(), {}));
    if (!text.IsEmpty()) platform::ConvertFromUTF16(codePage, utf16.View(), {text.WritableAt(0), text.View().size()});
    return text;
}

CountedString Convert(CountedString text, TextEncoding from, TextEncoding to) {
    if (from == to) return text;
    std::optional<CodePage> source = TextEncodingToCodePage(from);
    std::optional<CodePage> target = TextEncodingToCodePage(to);
    if (!source || !target || text.IsEmpty()) return {};

    if (source == kEUCJPCodePage || source == kISO2022JPCodePage) {
        text = source == kEUCJPCodePage ? EUCJPToShiftJIS(text) : ISO2022JPToShiftJIS(text);
        source = kShiftJISCodePage;
    }
    if (source == kShiftJISCodePage && target == kEUCJPCodePage) return ShiftJISToEUCJP(text);
    if (source == kShiftJISCodePage && target == kISO2022JPCodePage) return ShiftJISToISO2022JP(text);

    if (text.Encoding() != UTF16Encoding) text = Decode(text, *source);
    if (target != kUTF16CodePage) text = Encode(text, *target);
    text.SetEncoding(to);
    return text;
}

// ASCII reads the same in every target but UTF-16. ISO-2022-JP and EBCDIC have 7-bit bytes that are not ASCII.
bool NeedsOnlyANewTag(const CountedString& string, TextEncoding target) {
    constexpr TextEncoding kLastWideTarget = 0x200;
    if (target >= UTF16Encoding && target <= kLastWideTarget) return false;
    if (string.Encoding() == ASCIIEncoding) return true;
    std::optional<CodePage> source = LookUpCodePage(string.Encoding());
    return source != kISO2022JPCodePage && source != kEBCDICCodePage && string.IsASCII();
}

// The same string tends to be converted again and again: handed to the host, or compared in a loop. Each record is
// held by a reference.
struct ConversionCache {
    StringStorage* source;
    StringStorage* result;
};

constinit ConversionCache lastConversion{};

void Remember(StringStorage*& slot, const CountedString& string) {
    StringStorage::Release(std::exchange(slot, string.RetainStorage()));
}

bool ConvertInPlace(CountedString& string, TextEncoding target) {
    CountedString converted = ConvertTextEncoding(string, target);
    if (converted.IsEmpty()) return false;
    string = std::move(converted);
    return true;
}

}  // namespace

std::optional<CodePage> TextEncodingToCodePage(TextEncoding encoding) {
    std::optional<CodePage> codePage = LookUpCodePage(encoding);
    if (codePage && (IsAlwaysAvailable(*codePage) || platform::IsCodePageInstalled(*codePage))) return codePage;
    return std::nullopt;
}

StringStorage* ConvertStorageEncoding(StringStorage* storage, TextEncoding from, TextEncoding to) {
    return Convert(CountedString::Share(storage), from, to).Detach();
}

CountedString ConvertTextEncoding(const CountedString& string, TextEncoding target) {
    if (target == UnknownEncoding || string.IsEmpty() || string.Encoding() == target) return string;
    if (lastConversion.source == string.Storage() && lastConversion.result &&
        lastConversion.result->encoding == target) {
        return CountedString::Share(lastConversion.result);
    }

    CountedString result = NeedsOnlyANewTag(string, target) ? CountedString(string.View(), target)
                                                            : Convert(string, string.Encoding(), target);
    Remember(lastConversion.source, string);
    Remember(lastConversion.result, result);
    return result;
}

void ForgetLastConversion() {
    Remember(lastConversion.source, {});
    Remember(lastConversion.result, {});
}

TextEncoding ReconcileTextEncodings(CountedString& a, CountedString& b) {
    if (a.IsEmpty()) return b.Encoding();
    if (b.IsEmpty()) return a.Encoding();
    if (a.Encoding() == UnknownEncoding || b.Encoding() == UnknownEncoding) return UnknownEncoding;
    if (TextEncoding common = CombineTextEncodings(a.Encoding(), b.Encoding()); common != UnknownEncoding) {
        return common;
    }

    auto eitherIs = [&](TextEncoding encoding) { return a.Encoding() == encoding || b.Encoding() == encoding; };
    TextEncoding target = eitherIs(UTF16Encoding) && !eitherIs(UTF8Encoding) ? UTF16Encoding : UTF8Encoding;
    return ConvertInPlace(a, target) && ConvertInPlace(b, target) ? target : UnknownEncoding;
}

}  // namespace qz
