/*
 * Checks the counted string from its memory layout up to comparison, conversion and number
 * formatting, and the pool of small blocks. Many checks look at the storage pointer, the reference
 * count or the encoding tag beside the text, because sharing and tagging are part of what callers
 * see. The long comparisons and joins are held against a plain reference computation and collect
 * their failures, so that one run shows every failing input. The tests on stale bytes rely on the
 * pool handing out the last freed block of a size class first, which the last test checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CaseFolding.h"
#include "core/SmallBlockPool.h"
#include "core/TextEncodingUtil.h"
#include "core/string.h"
#include "support/Reports.h"

namespace qz {
namespace {

using namespace std::string_view_literals;

// Leaves a block of stale bytes where the next small buffer will be taken from.
void DirtyPool(int32_t size, uint8_t filling) {
    // The block must be freed last before the code under test allocates, since the next request of
    // its size class gets it back.
    void* block = SmallBlockAlloc(size);
    FillBytes(block, filling, size);
    SmallBlockFree(block, size);
}

TEST(CountedString, HasTheHostsLayout) {
    CountedString string(std::string(300, 'x'), UTF8Encoding);
    // The buffer holds a length byte, the text and a closing zero, so 300 characters take 302
    // bytes. The length byte stops at 255, and the text runs from index 1 to 300. Reading the
    // pointer out of one 32-bit word needs a build with 4-byte pointers.
    uint32_t words[5];
    CopyBytes(words, string.Storage(), sizeof words);
    const auto* buffer = reinterpret_cast<const uint8_t*>(words[1]);

    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[2], 302u);
    EXPECT_EQ(words[3], 300u);
    EXPECT_EQ(words[4], 0x08000100u);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[300], 'x');
    EXPECT_EQ(buffer[301], 0);
}

TEST(CountedString, SharesUntilWritten) {
    CountedString original("abc", UTF8Encoding);
    CountedString copy = original;
    // Assigning a string that is already shared must leave the count at 2.
    copy = original;
    EXPECT_EQ(original.Storage()->referenceCount, 2u);

    *copy.WritableAt(1) = 'X';
    EXPECT_EQ(copy.View(), "aXc");
    EXPECT_EQ(copy.Encoding(), UTF8Encoding);
    EXPECT_EQ(original.View(), "abc");
    EXPECT_EQ(original.Storage()->referenceCount, 1u);

    // The view points into the string's own buffer, so the bytes must be copied before that buffer
    // is released or overwritten. The new bytes come without an encoding, and the old tag is not
    // kept.
    original.SetBytes(original.View().substr(1));
    EXPECT_EQ(original.View(), "bc");
    EXPECT_EQ(original.Encoding(), UnknownEncoding);
}

TEST(CountedString, IsEmptyWhenThereCanBeNoRecord) {
    // 0x7FFFFFFF leaves no room in 32 bits for the two extra bytes of a buffer. 0x100000001 would
    // pass for a length of 1 if it were cut to 32 bits before the check. In each case the old text
    // goes as well.
    for (int64_t length : {int64_t{0}, int64_t{-1}, int64_t{0x7FFFFFFF}, int64_t{0x100000001}}) {
        CountedString string = "old";
        string.Allocate(length);
        EXPECT_EQ(string.Storage(), nullptr) << length;
    }

    // Only the lengths of these records are ever read, as their sum is too large for a string.
    char buffer[2] = {};
    // Twice 0x7FFFFFF0 is 0xFFFFFFE0, which as a signed 32-bit sum would be -32, so the total has
    // to be checked before it is used as a size.
    StringStorage huge = {1, buffer, sizeof buffer, 0x7FFFFFF0, UTF8Encoding};
    EXPECT_TRUE(Concatenate(CountedString::Share(&huge), CountedString::Share(&huge)).IsEmpty());
}

TEST(CountedString, CutsAndClips) {
    const CountedString s("abcde", UTF8Encoding);
    // A cut that covers the whole text returns the same storage, except that Substring(s, 0, 6)
    // asks for more than there is and gets a copy. A negative start uses up part of the length:
    // from -2, five places reach only "abc". The INT32 limits are there because start plus length
    // would overflow, as in 1 + INT32_MAX.
    const struct {
        CountedString piece;
        std::string_view text;
        bool shared;
    } cases[] = {
        {SubstringLeft(s, 0), "", false},
        {SubstringLeft(s, 2), "ab", false},
        {SubstringLeft(s, 9), "abcde", true},
        {SubstringRight(s, INT32_MIN), "", false},
        {SubstringRight(s, 2), "de", false},
        {SubstringRight(s, INT32_MAX), "abcde", true},
        {SubstringFrom(s, -3), "abcde", true},
        {SubstringFrom(s, 3), "de", false},
        {SubstringFrom(s, 5), "", false},
        {Substring(s, -2, 5), "abc", false},
        {Substring(s, 0, 5), "abcde", true},
        {Substring(s, 0, 6), "abcde", false},
        {Substring(s, 1, INT32_MAX), "bcde", false},
        {Substring(s, INT32_MIN, -1), "", false},
    };
    for (const auto& [piece, text, shared] : cases) {
        EXPECT_EQ(piece.View(), text);
        EXPECT_EQ(piece.Storage() == s.Storage(), shared) << text;
        EXPECT_EQ(piece.Encoding(), text.empty() ? ASCIIEncoding : UTF8Encoding);
    }
}

TEST(CountedString, AppendingKeepsAFittingTag) {
    CountedString string;
    string.AppendCString("x");
    EXPECT_EQ(string.Encoding(), ASCIIEncoding);
    string.Append({"é", UTF8Encoding});
    // The string is appended to itself, so its bytes are still needed as the source while it
    // grows.
    string.Append(string);
    string.AppendCString("!");
    EXPECT_EQ(string.View(), "xéxé!");
    EXPECT_EQ(AppendByte(string, 'a').Encoding(), UTF8Encoding);
    // A lone 0xE9 is not valid UTF-8, so the tag falls back to unknown, while 'a' fits and keeps
    // it.
    EXPECT_EQ(AppendByte(string, 0xE9).Encoding(), UnknownEncoding);
}

TEST(CountedString, ComparesWithoutCaseButTellsLettersApart) {
    // Letters compare as upper case: '_' (0x5F) comes after 'A' (0x41), though it stands before
    // 'a' (0x61). The folding of bytes from 0x80 up must not be applied to UTF-8, where it could
    // make different letters equal. UTF-16 is not folded by bytes either: U+0141 and U+0161 have
    // the low bytes of 'A' and 'a' but are different letters. The last case is equal only once
    // both texts are in one encoding.
    const struct {
        CountedString a, b;
        int order;
    } cases[] = {
        {"abc", "ABC", 0},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"_", "a", 1},
        {{"\x8A", UnknownEncoding}, {"\x80", UnknownEncoding}, 0},
        {{"\x8A", MacRomanEncoding}, {"\x80", MacRomanEncoding}, 0},
        {{"\x8A", UnknownEncoding}, {"\x80", UTF8Encoding}, 1},
        {{"\x8A", MacRomanEncoding}, "\x80", 0},
        {"\x8A", {"\x80", UTF8Encoding}, 1},
        {{"Ä", UTF8Encoding}, {"Ö", UTF8Encoding}, -1},
        {{"あ", UTF8Encoding}, {"き", UTF8Encoding}, -1},
        {{"É", UTF8Encoding}, {"é", UTF8Encoding}, -1},
        {{"\x41\x01", UTF16Encoding}, {"\x61\x01", UTF16Encoding}, -1},
        {{"a\0"sv, UTF16Encoding}, "A", 0},
        {{"caf\xE9", 0x500}, {"CAFé", UTF8Encoding}, 0},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(a.Compare(b), order) << a.View() << " and " << b.View();
        EXPECT_EQ(b.Compare(a), -order) << b.View() << " and " << a.View();
    }
    // A null pointer sorts before an empty string and equals another null.
    EXPECT_EQ(CompareCStringsIgnoringCase(nullptr, ""), -1);
    EXPECT_EQ(CompareCStringsIgnoringCase(nullptr, nullptr), 0);
    EXPECT_EQ(CompareCStringsIgnoringCase("Sort", "sORT"), 0);
}

// Short pieces are copied in moves of a fixed size, so every length up to past the longest of those is joined.
TEST(CountedString, JoinsPiecesOfEveryLength) {
    constexpr size_t kLongest = 70;
    std::string letters;
    // The second piece begins in the alphabet where the first one ends, so a byte that is lost,
    // doubled or shifted at the seam changes the result.
    for (size_t i = 0; i < 2 * kLongest; ++i) letters += char('a' + i % 26);
    std::vector<std::string> failures;
    for (size_t first = 0; first <= kLongest; ++first) {
        for (size_t second = 0; second <= kLongest; ++second) {
            std::string a = letters.substr(0, first), b = letters.substr(first, second);
            CountedString joined = Concatenate(CountedString(a, UTF8Encoding), CountedString(b, UTF8Encoding));
            if (joined.View() != a + b) failures.push_back(a + "+" + b);
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

// Texts of sixteen bytes or more are judged sixteen bytes at a time, so these differ at each place of a block and of
// the last few bytes, in a letter's case only (equal) or in order, with bytes that only the table folds or that lie
// next to the letters, and are held against folding byte by byte.
TEST(CountedString, ComparesLongTextsAsByteByByte) {
    // The first pair of bytes that differs after folding decides, and only if there is none does
    // the shorter text come first.
    auto expected = [](std::string_view a, std::string_view b, auto fold) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            uint8_t x = fold(uint8_t(a[i])), y = fold(uint8_t(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    };
    auto ascii = [](uint8_t byte) { return FoldASCII(byte); };
    auto table = [](uint8_t byte) { return CaseFoldTable[byte]; };
    std::vector<std::string> failures;
    // The lengths lie below, at and just past one and two blocks of sixteen, and 40 leaves half a
    // block over.
    for (size_t length : {5, 15, 16, 17, 31, 32, 40}) {
        std::string letters;
        for (size_t i = 0; i < length; ++i) letters += char('a' + i % 26);
        // Beside a to z lie the bytes that differ from a letter by its case bit alone.
        std::string accented = letters;
        // The three places are different for every length used, even for 5, where they are 1, 2
        // and 4.
        accented[length / 3] = '\x83';
        accented[length / 2] = '`';
        accented[length - 1] = '{';
        for (const std::string& text : {letters, accented}) {
            for (size_t at = 0; at < length; ++at) {
                // Flipping 0x20 turns '{' into '[' and '`' into '@'. Those pairs must stay
                // unequal, so a comparison that simply ignores that bit fails here.
                for (char changed : {char(text[at] ^ 0x20), char(text[at] + 1), char(text[at] - 1), '\xE9', '\x8E'}) {
                    std::string other = text;
                    other[at] = changed;
                    // The same change is tried at equal length, with the text cut right after it,
                    // and with one byte more. A real difference must outweigh the lengths, while a
                    // change of case leaves the decision to what follows.
                    for (const std::string& b : {other, other.substr(0, at + 1) + "a", other + "a"}) {
                        int byASCII = expected(text, b, ascii), byTable = expected(text, b, table);
                        if (CompareIgnoringASCIICase(text, b) == byASCII &&
                            CompareIgnoringASCIICase(b, text) == -byASCII &&
                            CompareBytesIgnoringCase(text, b) == byTable &&
                            CompareBytesIgnoringCase(b, text) == -byTable)
                            continue;
                        failures.push_back(text + " and " + b);
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST(CountedString, ConversionsIgnoreStaleBytesOfThePool) {
    CountedString a("a\0"sv, UTF16Encoding);
    CountedString b("b\0"sv, UTF16Encoding);
    // The joined text is four bytes long, and a conversion that read on behind it could pick up
    // the stale 0x41 bytes as further characters.
    DirtyPool(8, 0x41);
    EXPECT_EQ(Concatenate(a, b).ToUTF8().View(), "ab");

    CountedString accents("\xE9\xE9\xE9", UnknownEncoding);
    // Both sizes are filled because the two results differ in size: each has six bytes of text,
    // but UTF-16 needs two zero bytes behind it and UTF-8 one. An end that is not written would
    // still hold 0xFF.
    DirtyPool(8, 0xFF);
    DirtyPool(12, 0xFF);
    EXPECT_EQ(CStringLength(accents.ToUTF8().CString()), 6);
    CountedString wide = ConvertTextEncoding(accents, UTF16Encoding);
    EXPECT_EQ(std::string_view(wide.CString(), 8), "\xE9\0\xE9\0\xE9\0\0\0"sv);
}

TEST(CountedString, ReportsUTF16DataOfOtherText) {
    EXPECT_EQ(CountedString().UTF16Data(), "");
    EXPECT_EQ(CountedString("narrow").UTF16Data(), "");
    // Two calls give one report: an empty string has no text in a wrong encoding, so only "narrow"
    // counts as misuse.
    EXPECT_EQ(test::TakeReports(), test::Reports{"failed assertion: string line 582"});
}

TEST(CountedString, FormatsNumbers) {
    // This value has no positive counterpart in 32 bits, so the digits cannot come from a plain
    // negation.
    EXPECT_EQ(IntegerToString(INT32_MIN).View(), "-2147483648");
    // Negative zero loses its sign. Without the flag a number gets up to six significant digits,
    // and with it the exponent form with six digits after the point.
    EXPECT_EQ(DoubleToString(-0.0, false).View(), "0");
    EXPECT_EQ(DoubleToString(1234567.0, false).View(), "1.23457e+06");
    EXPECT_EQ(DoubleToString(0.5, true).View(), "5.000000e-01");
}

TEST(SmallBlockPool, ReusesTheLastFreedBlockOfAClass) {
    EXPECT_EQ(SmallBlockAlloc(0), nullptr);
    // Size classes are four bytes wide: 1 and 4 share one, as do 249 and 252, while 5 and 253 each
    // begin past the end of the class before.
    for (auto [freed, asked, same] : {std::tuple{1, 4, true}, {4, 5, false}, {249, 252, true}, {252, 253, false}}) {
        void* first = SmallBlockAlloc(freed);
        SmallBlockFree(first, freed);
        void* second = SmallBlockAlloc(asked);
        EXPECT_EQ(first == second, same) << freed << " then " << asked;
        SmallBlockFree(second, asked);
    }
}

}  // namespace
}  // namespace qz
