// These tables also run against a real Win32, which makes them the check of the Linux stand-in.
#include <gtest/gtest.h>

#include "core/JapaneseEncodings.h"
#include "core/TextEncodingUtil.h"

namespace qz {
namespace {

using namespace std::string_view_literals;

// Converts as Windows-1252 does, with 0x80 as the euro sign. The five bytes that have no character
// there, such as 0x81, become the control character of the same value.
constexpr TextEncoding kLatin1 = 0x500;
constexpr TextEncoding kLatin2 = 0x501;
constexpr TextEncoding kISO2022JP = 0x820;
constexpr TextEncoding kEUCJP = 0x920;
constexpr TextEncoding kShiftJIS = 0xA01;
constexpr TextEncoding kEBCDIC = 0xC02;
constexpr TextEncoding kUnlisted = 0x777;

TEST(Encodings, Convert) {
    // Malformed input is replaced and does not fail the conversion: a cut UTF-8 sequence gives one
    // U+FFFD, a lone surrogate gives one too, and an odd last byte of UTF-16 is dropped. In
    // Shift-JIS a bad pair is replaced as a whole, so "\x82 " with its space becomes one middle
    // dot. An empty expected text means that the pair of encodings has no conversion. Texts with
    // zero bytes need the sv suffix, as a plain literal would end at the first zero.
    const struct {
        TextEncoding from;
        std::string_view text;
        TextEncoding to;
        std::string_view expected;
    } cases[] = {
        {ASCIIEncoding, "abc", UTF8Encoding, "abc"},
        {ASCIIEncoding, "abc", UTF16Encoding, "a\0b\0c\0"sv},
        {ASCIIEncoding, "\xE9", UTF8Encoding, "\xE9"},
        {UnknownEncoding, "\xE9", UTF8Encoding, "é"},
        {kLatin1, "\x80\x81\x8D\x8F\x90\x9D\x9F", UTF8Encoding, "€\u0081\u008D\u008F\u0090\u009DŸ"},
        {kLatin2, "\xA3\xF8", UTF8Encoding, "Łř"},
        {MacRomanEncoding, "\x8A", UTF8Encoding, "ä"},
        {kEBCDIC, "\x4B\x40", UTF8Encoding, ". "},
        {kShiftJIS, "\x82\xA0\\\xB1", UTF8Encoding, "あ\\ｱ"},
        {kShiftJIS, "a\x82", UTF8Encoding, "a・"},
        {kShiftJIS, "\x82 a\x82", UTF8Encoding, "・a・"},
        {kEUCJP, "\xA4\xA2", UTF8Encoding, "あ"},
        {kISO2022JP, "\x1B$B\x24\x22\x1B(J", UTF8Encoding, "あ"},
        {UTF8Encoding, "€😀", UTF16Encoding, "\xAC\x20\x3D\xD8\x00\xDE"sv},
        {UTF8Encoding, "a\xFF\xE3\x81z", UTF16Encoding, "a\0\xFD\xFF\xFD\xFFz\0"sv},
        {UTF8Encoding, "€日é", kLatin1, "\x80?\xE9"},
        {UTF8Encoding, "あ한", kShiftJIS, "\x82\xA0?"},
        {UTF16Encoding, "\xAC\x20\x3D\xD8\x00\xDE\0\0"sv, UTF8Encoding, "€😀\0"sv},
        {UTF16Encoding, "\x3D\xD8z\0!"sv, UTF8Encoding, "\uFFFDz"},
        {UTF16Encoding, "a\0"sv, 0x103, "a\0"sv},
        {0x103, "a\0"sv, UTF8Encoding, ""},
        {kUnlisted, "\xE9", UTF8Encoding, ""},
        {UTF8Encoding, "あ", kEUCJP, ""},
    };
    for (const auto& [from, text, to, expected] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << from << " to " << to);
        CountedString source(text, from);
        CountedString result = ConvertTextEncoding(source, to);
        EXPECT_EQ(result.View(), expected);
        // A conversion that cannot be done gives an empty string, and its tag reads as ASCII
        // whatever was asked for.
        EXPECT_EQ(result.Encoding(), expected.empty() ? ASCIIEncoding : to);
        EXPECT_EQ(source.Encoding(), from);
    }
}

TEST(Encodings, RemembersTheLastConversion) {
    CountedString source("\xE9", kLatin1);
    CountedString first = source.ToUTF8();
    // The same storage shows that the second call returned the remembered result. What is
    // remembered holds for one target encoding, so the UTF-16 request must not get the UTF-8 text.
    EXPECT_EQ(source.ToUTF8().Storage(), first.Storage());
    EXPECT_EQ(ConvertTextEncoding(source, UTF16Encoding).View(), "\xE9\0"sv);

    *source.WritableAt(0) = '\xE8';
    // Writing through WritableAt must discard the remembered conversion, or this would still give
    // 0xE9.
    EXPECT_EQ(ConvertTextEncoding(source, UTF16Encoding).View(), "\xE8\0"sv);
}

TEST(Encodings, JoinInACommonEncoding) {
    // ASCII takes the tag of the other text, and two different single-byte encodings meet in
    // UTF-8. UTF-16 wins over Latin 1 but gives way to UTF-8. If either side is unknown or has no
    // conversion, the bytes are joined as they stand and the result is tagged unknown.
    const struct {
        CountedString a, b, joined;
    } cases[] = {
        {"a", {"\xE9", kLatin1}, {"a\xE9", kLatin1}},
        {{"\xE9", kLatin1}, {"\xA3", kLatin2}, {"éŁ", UTF8Encoding}},
        {{"a\0"sv, UTF16Encoding}, {"\xE9", kLatin1}, {"a\0\xE9\0"sv, UTF16Encoding}},
        {"a", {"b\0"sv, UTF16Encoding}, {"a\0b\0"sv, UTF16Encoding}},
        {{"a\0"sv, UTF16Encoding}, {"é", UTF8Encoding}, {"aé", UTF8Encoding}},
        {{"é", UTF8Encoding}, {"\xE9", UnknownEncoding}, {"é\xE9", UnknownEncoding}},
        {{"\xE9", kUnlisted}, {"\xE9", kLatin1}, {"\xE9\xE9", UnknownEncoding}},
    };
    for (const auto& [a, b, joined] : cases) {
        CountedString result = Concatenate(a, b);
        EXPECT_EQ(result.View(), joined.View());
        EXPECT_EQ(result.Encoding(), joined.Encoding()) << joined.View();
    }
}

TEST(Encodings, JoinManyAsIfTwoAtATime) {
    const CountedString texts[] = {
        "", "a", {"\xE9", kLatin1}, {"\xA3", kLatin2}, {"b\0"sv, UTF16Encoding}, {"é", UTF8Encoding},
    };
    for (const CountedString& a : texts) {
        for (const CountedString& b : texts) {
            for (const CountedString& c : texts) {
                // The tag depends on what has been joined so far, since two single-byte texts
                // already turn into UTF-8 before the third is seen. The join of three must come to
                // the same bytes and tag for all 216 combinations.
                CountedString twoAtATime = Concatenate(Concatenate(a, b), c);
                CountedString all = Concatenate(a, b, c);
                EXPECT_EQ(all.View(), twoAtATime.View());
                EXPECT_EQ(all.Encoding(), twoAtATime.Encoding()) << twoAtATime.View();
            }
        }
    }
    EXPECT_EQ(Concatenate("n", "[#", IntegerToString(12), "]").View(), "n[#12]");
}

TEST(JapaneseEncodings, RoundTrip) {
    // The third row crosses two gaps of Shift-JIS: second bytes skip 0x7F, so 0x7E and 0x80 are
    // neighbours (0x5F and 0x60 in ISO-2022-JP), and first bytes jump from 0x9F to 0xE0. In the
    // fourth, a half-width katakana byte takes the prefix 0x8E in EUC-JP and its own escape in
    // ISO-2022-JP, which returns to single bytes before the newline. A first byte with nothing
    // after it passes unchanged.
    const struct {
        const char *shiftJIS, *euc, *iso;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"\x82\xA0", "\xA4\xA2", "\x1B$B\x24\x22\x1B(J"},
        {"\x83\x7E\x83\x80\xE0\x40", "\xA5\xDF\xA5\xE0\xDF\xA1", "\x1B$B\x25\x5F\x25\x60\x5F\x21\x1B(J"},
        {"\xB1\n\x82\xA0z", "\x8E\xB1\n\xA4\xA2z", "\x1B(I\x31\x1B(J\n\x1B$B\x24\x22\x1B(Jz"},
        {"z\xE0", "z\xE0", "z\xE0"},
    };
    for (const auto& [shiftJIS, euc, iso] : cases) {
        EXPECT_EQ(ShiftJISToEUCJP(shiftJIS).View(), euc);
        EXPECT_EQ(ShiftJISToISO2022JP(shiftJIS).View(), iso);
        EXPECT_EQ(EUCJPToShiftJIS(euc).View(), shiftJIS);
        EXPECT_EQ(ISO2022JPToShiftJIS(iso).View(), shiftJIS);
    }
    // A newline ends two-byte mode even without an escape, so "ab" is read as two letters and not
    // as one pair.
    EXPECT_EQ(ISO2022JPToShiftJIS("\x1B$B\x24\x22\nab").View(), "\x82\xA0\nab");
    // Neither result carries the tag that was asked for: the seven-bit form is tagged as ASCII and
    // the EUC-JP bytes as unknown.
    EXPECT_EQ(ConvertTextEncoding({"\xA4\xA2", kEUCJP}, kISO2022JP).Encoding(), ASCIIEncoding);
    EXPECT_EQ(ConvertTextEncoding({"\x82\xA0", kShiftJIS}, kEUCJP).Encoding(), UnknownEncoding);
}

}  // namespace
}  // namespace qz
