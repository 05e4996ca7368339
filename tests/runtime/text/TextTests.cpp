// The text functions in code page 1252, with "." and "," as the locale's separators.
#include <cmath>
#include <cstring>

#include "runtime/text/CodePageTables.h"
#include "runtime/text/FormatNumber.h"
#include "runtime/text/TextSupport.h"

namespace qz::test {
namespace {

TEST(Numbers, StrWritesSevenDigits) {
    // From 0.00001 up to 1e6 the number is written out, and beyond either end it takes an
    // exponent, of at least two digits when negative but as short as one when positive. Zero and
    // nan lose their sign, and infinity keeps it.
    const std::pair<double, const char*> kCases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {100, "100"},
        {-1234.5, "-1234.5"},
        {123.456789, "123.4568"},
        {12345.678, "12345.68"},
        {1.0 / 3, "0.3333333"},
        {2.0 / 3, "0.6666667"},
        {999999.99, "1000000"},
        {1e6, "1000000"},
        {1e6 + 1, "1.000001e+6"},
        {1e7, "1.000000e+7"},
        {1e10, "1.000000e+10"},
        {1e100, "1.000000e+100"},
        {0.00001, "0.00001"},
        {0.00001234567, "0.0000123"},
        {0.000009, "9.000000e-06"},
        {-2.5e-7, "-2.500000e-07"},
        {-NAN, "nan"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    // The braces are needed: EXPECT_TAGGED expands to two statements, and without them the second
    // would fall outside the loop.
    for (auto [value, expected] : kCases) {
        EXPECT_TAGGED(text.Str(value), expected, ASCIIEncoding);
    }
}

TEST(Numbers, WhatRoundsToZeroLosesItsSign) {
    // The flag chooses between plain and exponent form. The last argument counts decimals in the
    // first, where -0.001 rounds to nothing, but all significant digits in the second, where it
    // does not.
    EXPECT_TEXT(runtime::FormatDoubleDigits(-0.001, true, 2), "0.00");
    EXPECT_TEXT(runtime::FormatDoubleDigits(-0.001, false, 3), "-1.00e-03");
}

TEST(Numbers, ValReadsTheNumberThatATextBeginsWith) {
    // Decimal reading stops at the first character that does not fit: "100ergs" and "1e+" have no
    // digits after the e, so it is no exponent. Words such as "info" and C's "0x10" give 0. After
    // &h the result is a signed 32-bit number, so FFFFFFFF is -1 and 100000001 keeps only its last
    // digit. A blank among the digits is passed over, giving 0x12 = 18, but one before the & gives
    // 0.
    const std::pair<const char*, double> kCases[] = {
        {"", 0},
        {"12abc", 12},
        {"  3.5e2", 350},
        {"1,5", 1},
        {"+.5", 0.5},
        {"-5.", -5},
        {"--5", 0},
        {".", 0},
        {"100ergs", 100},
        {"1e+", 1},
        {"Nancy", 0},
        {"info", 0},
        {"-inf", 0},
        {"0x10", 0},
        {"1e999", INFINITY},
        {"-0.1e+99999999999", -INFINITY},
        {"1000e-999", 0},
        {"5e-324", 5e-324},
        {"&hFF", 255},
        {"&Hff", 255},
        {"&hFFFFFFFF", -1},
        {"&h100000001", 1},
        {"&h1 2", 18},
        {"&hG1", 1},
        {"&o17", 15},
        {"&o19", 1},
        {"&b101", 5},
        {"&x12", 0},
        {"&", 0},
        {"&h", 0},
        {" &h1", 0},
    };
    for (auto [input, expected] : kCases) EXPECT_EQ(text.Val(input), expected) << input;
}

TEST(Numbers, CStrLeavesTheTagOfTheTextThatItJoins) {
    // The number is tagged as ASCII, and the join takes the tag of the UTF-8 text.
    EXPECT_TAGGED(Concatenate({"é", UTF8Encoding}, text.CStr(1.5)), "é1.5", UTF8Encoding);
    // CDbl skips the locale's thousands separator, where Val would stop at it and return 1.
    EXPECT_EQ(text.CDbl("1,234.5"), 1234.5);
}

TEST(Characters, ACodeIsOneByte) {
    EXPECT_EQ(text.Asc(""), 0);
    EXPECT_EQ(text.Asc("\x82\xA0"), 0x82);
    // Only the low byte of the code counts: 321 - 256 = 65, which is "A", and -1 is FF.
    EXPECT_TAGGED(text.Chr(321), "A", UnknownEncoding);
    EXPECT_TEXT(text.Chr(-1), "\xFF");
}

TEST(Characters, CaseChangesInAnUntaggedCopy) {
    CountedString mixed = "Caf\xC9 \xFF";
    EXPECT_TAGGED(text.Lowercase(mixed), "caf\xE9 \xFF", UnknownEncoding);
    // In this code page the capital of FF is 9F, far from the usual distance of 0x20 between
    // cases.
    EXPECT_TEXT(text.Uppercase(mixed), "CAF\xC9 \x9F");
    EXPECT_TEXT(mixed, "Caf\xC9 \xFF");
    // Only white space starts a new word; an apostrophe, a hyphen or a digit does not.
    EXPECT_TEXT(text.Titlecase("o'NEIL x-RAY\t123ABC\n\xE9t\xC9"), "O'neil X-ray\t123abc\n\xC9t\xE9");
}

TEST(Comparison, OnlyCompareIgnoresCase) {
    // For "a" and "B", bytewise order gives 1 because 97 is above 66, while the collated order
    // puts a before B. Collation still tells "abc" from "ABC", with the small letters first.
    struct {
        const char *a, *b;
        int compare, bytewise, collated;
    } const kCases[] = {
        {"abc", "ABC", 0, 1, -1}, {"ab", "abc", -1, -1, -1}, {"", "", 0, 0, 0},
        {"a", "", 1, 1, 1},       {"a", "B", -1, 1, -1},     {"\xE9", "a", 1, 1, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        EXPECT_EQ(text.Compare(c.a, c.b), c.compare);
        EXPECT_EQ(text.StrComp(c.a, c.b, 0), c.bytewise);
        EXPECT_EQ(text.StrComp(c.a, c.b, 1), c.collated);
    }
}

TEST(Pieces, AreClippedToTheText) {
    EXPECT_TEXT(text.Left("abc", 0), "");
    EXPECT_TEXT(text.Left("abc", 5), "abc");
    EXPECT_TEXT(text.Right("abc", 2), "bc");
    EXPECT_TEXT(text.Right("abc", INT32_MIN), "");
    EXPECT_TAGGED(text.Mid({"abcdef", UTF8Encoding}, 2, 3), "bcd", UTF8Encoding);
    // Positions count from 1, so three characters from 0 cover 0 to 2, of which only 1 and 2
    // exist.
    EXPECT_TEXT(text.Mid("abcdef", 0, 3), "ab");
    // Start plus length exceeds INT32_MAX here and must not wrap.
    EXPECT_TEXT(text.Mid("abc", 2, INT32_MAX), "bc");
    // This piece ends before the text begins and is empty, but without a length the same start
    // gives the whole text.
    EXPECT_TEXT(text.Mid("abc", INT32_MIN, INT32_MAX), "");
    EXPECT_TEXT(text.Mid("abc", INT32_MIN), "abc");
    EXPECT_TEXT(text.Mid("abc", 4), "");
}

TEST(Pieces, TrimmingTakesAllWhiteSpace) {
    EXPECT_TEXT(text.LTrim("\t x y\r\n"), "x y\r\n");
    EXPECT_TEXT(text.RTrim("\t x y\r\n"), "\t x y");
    // A0 is the no-break space of the code page and is trimmed too.
    EXPECT_TEXT(text.Trim("\t x y\xA0"), "x y");
    EXPECT_TEXT(text.Trim("   "), "");
}

TEST(Search, IgnoresCase) {
    EXPECT_EQ(text.InStr("Hello", "LL"), 3);
    EXPECT_EQ(text.InStr("caf\xE9", "\xC9"), 4);
    EXPECT_EQ(text.InStr(4, "Hello", "l"), 4);
    EXPECT_EQ(text.InStr(5, "Hello", "l"), 0);
    // A start before the text searches from its beginning, and one past its end finds nothing.
    EXPECT_EQ(text.InStr(INT32_MIN, "abc", "b"), 2);
    EXPECT_EQ(text.InStr(INT32_MAX, "abc", "b"), 0);
    // An empty pattern is found at the start that was asked for, even past the end, yet two empty
    // texts without a start give 0.
    EXPECT_EQ(text.InStr(9, "abc", ""), 9);
    EXPECT_EQ(text.InStr("", ""), 0);
}

// Where a search that reads each byte once goes wrong: after a partial match that shares a prefix with the next one,
// with letters of two cases inside the pattern, and at the very end of the text.
TEST(Search, ReadsTheTextOnceAndMissesNoMatch) {
    struct Case {
        int32_t start;
        const char* text;
        const char* pattern;
        int32_t found;
    };
    // In the third case five characters match before the b at position 6 differs from the
    // pattern's a. The matched "aabaa" ends in "aa", which also begins the pattern, so the search
    // goes on from two matched characters and finds the match at 4. Starting over would miss it.
    constexpr Case kCases[] = {
        {1, "aaab", "aab", 2},
        {1, "abacababc", "ababc", 5},
        {1, "aabaabaaab", "aabaaab", 4},
        {1, "aaaab", "aAAb", 2},
        {1, "AbAbAbAc", "abAC", 5},
        {1, "xxab", "AB", 3},
        {1, "xxab", "abc", 0},
        {1, "ab", "abc", 0},
        {3, "abab", "ab", 3},
        {4, "abab", "ab", 0},
        {5, "abab", "b", 0},
        {6, "abab", "b", 0},
        {1, "", "a", 0},
        {3, "abc", "", 3},
    };
    for (const Case& test : kCases) {
        EXPECT_EQ(text.InStr(test.start, test.text, test.pattern), test.found) << test.text << " " << test.pattern;
    }
}

TEST(Search, FieldsLieBetweenDelimiters) {
    EXPECT_EQ(text.CountFields("a,b,,c", ","), 4);
    EXPECT_EQ(text.CountFields("aXxxb", "xx"), 2);
    EXPECT_EQ(text.CountFields("", ","), 0);
    EXPECT_EQ(text.CountFields("abc", ""), 1);
    EXPECT_TEXT(text.NthField("abc", "", 1), "");
    // Delimiters do not overlap: two pairs are taken from five letters, and the last "a" is the
    // third field.
    EXPECT_EQ(text.CountFields("aaaaa", "AA"), 3);
    EXPECT_TEXT(text.NthField("aaaaa", "aa", 3), "a");
    EXPECT_TEXT(text.NthField("xaabaaab", "aaab", 2), "");
    EXPECT_TEXT(text.NthField("xaabaaab", "aaab", 1), "xaab");

    // Fields count from 1. The first and last entries ask for fields 0 and 5, which do not exist,
    // while the one at 3 is a real but empty field.
    const char* const kFields[] = {"", "a", "b", "", "c", ""};
    for (int n = 0; const char* field : kFields) EXPECT_TEXT(text.NthField("a, b, , c", ", ", n++), field);
}

TEST(Replacement, NeverSearchesWhatItPutIn) {
    EXPECT_TAGGED(text.Replace("aBcb", "b", "x"), "axcb", UnknownEncoding);
    // Without a match, Replace returns the text with its tag, but ReplaceAll returns an untagged
    // text unless the pattern is empty.
    EXPECT_TAGGED(text.Replace("abc", "X", "y"), "abc", ASCIIEncoding);
    EXPECT_TAGGED(text.ReplaceAll("abc", "X", "y"), "abc", UnknownEncoding);
    EXPECT_TAGGED(text.ReplaceAll("abc", "", "y"), "abc", ASCIIEncoding);
    // Searching the result again would shrink it further, to a single "a".
    EXPECT_TEXT(text.ReplaceAll("aaaa", "aa", "a"), "aa");
    EXPECT_TEXT(text.ReplaceAll("aaaaa", "AA", "b"), "bba");
    EXPECT_TEXT(text.ReplaceAll("abaabaab", "aab", "-"), "ab--");
    EXPECT_TEXT(text.Replace("abaabaab", "abaab", "-"), "-aab");
    EXPECT_TEXT(text.ReplaceAll("Xx", "x", ""), "");
    EXPECT_TEXT(text.ReplaceAll(std::string(5000, 'a').c_str(), "a", "aaa"), std::string(15000, 'a'));
}

TEST(Replacement, SurvivesAScratchBufferThatCannotGrow) {
    std::strcpy(runtime::TextScratchBuffer(10, false), "kept");
    // A request that fails returns null but leaves the old buffer and its text in place, as the
    // next call shows by growing it with "kept" still there.
    EXPECT_EQ(runtime::TextScratchBuffer(0xFFFFFFF0, true), nullptr);
    EXPECT_STREQ(runtime::TextScratchBuffer(100000, true), "kept");
    EXPECT_TEXT(text.Replace("abc", "b", "xx"), "axxc");
}

}  // namespace
}  // namespace qz::test
