// Code pages without Windows. UTF-8 and Latin 1 are converted here, since the C library refuses bytes that Windows
// accepts and its converters are modules that may not be installed; the others go to iconv.
#include "platform/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace qz::platform {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kShiftJISReplacement = 0x30FB;  // the katakana middle dot
constexpr char kDefaultCharacter = '?';

// In code page 932 a lead byte and the byte after it are one character, even when the pair means nothing.
constexpr bool IsShiftJISLeadByte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// UTF-16 writes a character above its first plane as two surrogates, each with ten of the bits.
constexpr char32_t kFirstPairedCharacter = 0x10000;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1 << kSurrogateBits) - 1;

constexpr bool IsAmong(char32_t surrogates, char32_t unit) { return (unit & ~kSurrogateMask) == surrogates; }

// What the bytes 0x80 to 0x9F mean in Latin 1; every other byte is its own code point.
constexpr std::u16string_view kLatin1Extras =
    u"\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\x8D\u017D\x8F"
    u"\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178";
constexpr char32_t kFirstLatin1Extra = 0x80;

constexpr bool IsLatin1Extra(char32_t byte) { return byte - kFirstLatin1Extra < kLatin1Extras.size(); }

// Counts the bytes of a conversion, and stores them when there is a buffer.
class Output {
public:
    explicit Output(std::span<char> buffer) : buffer_(buffer) {}

    void PutByte(uint32_t byte) {
        if (size_ < buffer_.size()) buffer_[size_] = static_cast<char>(byte);
        ++size_;
    }

    void PutUTF16(char32_t c) {
        if (c < kFirstPairedCharacter) return PutUnit(c);
        PutUnit(kHighSurrogates + ((c - kFirstPairedCharacter) >> kSurrogateBits));
        PutUnit(kLowSurrogates + (c & kSurrogateMask));
    }

    void PutUTF8(char32_t c) {
        if (c < 0x80) return PutByte(c);
        int trailing = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        PutByte((0xFF80 >> trailing) | (c >> 6 * trailing));
        while (trailing-- > 0) PutByte(0x80 | ((c >> 6 * trailing) & 0x3F));
    }

    void PutLatin1(char32_t c) {
        if (c <= 0xFF && !IsLatin1Extra(c)) return PutByte(c);
        const auto* extra = std::ranges::find(kLatin1Extras, c);
        PutByte(extra == kLatin1Extras.end() ? kDefaultCharacter : kFirstLatin1Extra + (extra - kLatin1Extras.begin()));
    }

    // As on Windows, a buffer that is too small is a failure.
    int Result() const { return size_ <= (buffer_.empty() ? size_t{INT32_MAX} : buffer_.size()) ? size_ : 0; }

private:
    void PutUnit(uint32_t unit) {
        PutByte(unit);
        PutByte(unit >> 8);
    }

    std::span<char> buffer_;
    uint64_t size_ = 0;
};

uint8_t TakeByte(std::string_view& text) {
    uint8_t byte = text.front();
    text.remove_prefix(1);
    return byte;
}

char32_t TakeLatin1(std::string_view& text) {
    uint8_t byte = TakeByte(text);
    return IsLatin1Extra(byte) ? kLatin1Extras[byte - kFirstLatin1Extra] : byte;
}

// An ill-formed sequence gives one replacement for its longest well-formed start.
char32_t TakeUTF8(std::string_view& text) {
    uint8_t lead = TakeByte(text);
    if (lead < 0x80) return lead;
    if (lead < 0xC2 || lead > 0xF4) return kReplacementCharacter;

    // The range of the second byte rules out overlong forms, surrogates and values above U+10FFFF.
    uint8_t lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint8_t highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = lead & (0x3F >> trailing);
    for (; trailing > 0; --trailing, lowest = 0x80, highest = 0xBF) {
        if (text.empty() || uint8_t(text.front()) < lowest || uint8_t(text.front()) > highest) {
            return kReplacementCharacter;
        }
        c = c << 6 | (TakeByte(text) & 0x3F);
    }
    return c;
}

char32_t TakeUTF16(std::string_view& text) {
    auto peek = [&]() -> char32_t { return text.size() < 2 ? 0 : uint8_t(text[0]) | uint8_t(text[1]) << 8; };
    char32_t first = peek();
    text.remove_prefix(2);
    if (IsAmong(kLowSurrogates, first)) return kReplacementCharacter;
    if (!IsAmong(kHighSurrogates, first)) return first;

    char32_t second = peek();
    if (!IsAmong(kLowSurrogates, second)) return kReplacementCharacter;
    text.remove_prefix(2);
    return kFirstPairedCharacter + ((first & kSurrogateMask) << kSurrogateBits | (second & kSurrogateMask));
}

class Iconv {
public:
    enum class Direction { ToUTF16, FromUTF16 };

    Iconv(CodePage codePage, Direction direction) : codePage_(codePage), direction_(direction) {
        char numbered[16];
        std::snprintf(numbered, sizeof numbered, "CP%03u", codePage);
        const char* name = codePage == kMacRomanCodePage ? "MACINTOSH" : numbered;
        converter_ = direction == Direction::ToUTF16 ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
    }
    Iconv(const Iconv&) = delete;
    ~Iconv() {
        if (IsOpen()) iconv_close(converter_);
    }

    bool IsOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    int Convert(std::string_view text, Output output) {
        if (!IsOpen()) return 0;
        while (!text.empty()) {
            char* next = const_cast<char*>(text.data());
            size_t left = text.size();
            bool stuck = !Pump(&next, &left, output);
            text = {next, left};
            if (stuck) Substitute(text, output);
        }
        Pump(nullptr, nullptr, output);  // some converters hold a letter back in case an accent follows
        return output.Result();
    }

private:
    static constexpr CodePage kMacRomanCodePage = 10000;

    // Converts one bufferful. False when it stopped at a character that cannot be converted.
    bool Pump(char** next, size_t* left, Output& output) {
        char buffer[512];
        char* end = buffer;
        size_t room = sizeof buffer;
        bool fine = iconv(converter_, next, left, &end, &room) != size_t(-1) || errno == E2BIG;
        for (char byte : std::span(buffer, end)) output.PutByte(byte);
        return fine;
    }

    void Substitute(std::string_view& text, Output& output) const {
        if (direction_ == Direction::FromUTF16) {
            TakeUTF16(text);
            output.PutByte(kDefaultCharacter);
        } else if (codePage_ == kShiftJISCodePage) {
            bool pair = text.size() > 1 && IsShiftJISLeadByte(text.front());
            TakeByte(text);
            if (pair) TakeByte(text);
            output.PutUTF16(kShiftJISReplacement);
        } else {
            TakeByte(text);
            output.PutUTF16(kReplacementCharacter);
        }
    }

    CodePage codePage_;
    Direction direction_;
    iconv_t converter_;
};

bool IsBuiltIn(CodePage codePage) { return codePage == kLatin1CodePage || codePage == kUTF8CodePage; }

}  // namespace

bool IsCodePageInstalled(CodePage codePage) {
    return IsBuiltIn(codePage) || Iconv(codePage, Iconv::Direction::ToUTF16).IsOpen();
}

int ConvertToUTF16(CodePage from, std::string_view text, std::span<char> out) {
    Output output(out);
    if (!IsBuiltIn(from)) return Iconv(from, Iconv::Direction::ToUTF16).Convert(text, output);
    while (!text.empty()) output.PutUTF16(from == kUTF8CodePage ? TakeUTF8(text) : TakeLatin1(text));
    return output.Result();
}

int ConvertFromUTF16(CodePage to, std::string_view utf16, std::span<char> out) {
    Output output(out);
    utf16.remove_suffix(utf16.size() % 2);
    if (!IsBuiltIn(to)) return Iconv(to, Iconv::Direction::FromUTF16).Convert(utf16, output);
    while (!utf16.empty()) {
        char32_t c = TakeUTF16(utf16);
        to == kUTF8CodePage ? output.PutUTF8(c) : output.PutLatin1(c);
    }
    return output.Result();
}

}  // namespace qz::platform
