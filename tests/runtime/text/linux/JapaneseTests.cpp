// The text functions in code page 932, where a trail byte can be an ASCII letter.
#include "platform/linux/StandIn.h"
#include "runtime/text/TextSupport.h"

// Macros keep each character a literal of its own: a hex escape takes every hex digit after it, so
// "\xA0" run straight into "a" would be one escape, while adjacent literals join only once escapes
// are read.
#define HIRAGANA_A "\x82\xA0"
#define KATAKANA_A "\x83\x41"   // its trail byte is "A"
#define KATAKANA_DI "\x83\x61"  // and this one's is "a"
#define WIDE_SPACE "\x81\x40"

namespace qz::test {
namespace {

constexpr TextEncoding kShiftJISEncoding = 0x420;

class Japanese : public testing::Test {
    void SetUp() override { platform::standin::SetSystemCodePage(platform::kShiftJISCodePage); }
};

TEST_F(Japanese, ACodeMayBeTwoBytes) {
    EXPECT_EQ(text.Asc(HIRAGANA_A), 0x82A0);
    EXPECT_EQ(text.Asc("\x82"), 0x82);
    EXPECT_TEXT(text.Chr(0x82A0), HIRAGANA_A);
    // Of -1 only the low byte comes out, where 0x82A0 gives two.
    EXPECT_TEXT(text.Chr(-1), "\xFF");
}

TEST_F(Japanese, PiecesNeverSplitACharacter) {
    CountedString three = "a" KATAKANA_A "c";
    EXPECT_EQ(text.Len(three), 3);
    // A lead byte with nothing after it counts as one character.
    EXPECT_EQ(text.Len("a\x83"), 2);
    EXPECT_TEXT(text.Left(three, 2), "a" KATAKANA_A);
    EXPECT_TEXT(text.Right(three, 2), KATAKANA_A "c");
    EXPECT_TEXT(text.Right(three, INT32_MAX), three.View());
    EXPECT_TEXT(text.Right(three, INT32_MIN), "");
    EXPECT_TEXT(text.Mid(three, 2, 1), KATAKANA_A);
    // Positions 0, 1 and 2 are asked for and 0 holds nothing, so two characters come back.
    EXPECT_TEXT(text.Mid(three, 0, 3), "a" KATAKANA_A);
    EXPECT_TEXT(text.Mid(three, 2, INT32_MAX), KATAKANA_A "c");
    EXPECT_TEXT(text.Mid(three, 2, 0), "");
    EXPECT_TEXT(text.Mid(three, 3), "c");
}

TEST_F(Japanese, TrimmingKnowsTheWideSpaceAndDropsHalfACharacter) {
    EXPECT_TEXT(text.Trim(WIDE_SPACE " x " HIRAGANA_A WIDE_SPACE), "x " HIRAGANA_A);
    // The cut-off lead byte goes first, which exposes the space before it.
    EXPECT_TEXT(text.RTrim("x \x83"), "x");
    EXPECT_TEXT(text.LTrim(WIDE_SPACE), "");
}

TEST_F(Japanese, ATrailByteIsNoLetter) {
    EXPECT_EQ(text.InStr(KATAKANA_A, "A"), 0);
    // Ignoring case must not fold trail bytes, or 0x61 would match 0x41 here.
    EXPECT_EQ(text.InStr(KATAKANA_DI, KATAKANA_A), 0);
    EXPECT_EQ(text.InStr(2, "x" KATAKANA_A "x", "X"), 3);
    EXPECT_EQ(text.InStr("a" KATAKANA_A HIRAGANA_A, HIRAGANA_A), 3);
    EXPECT_EQ(text.CountFields(KATAKANA_A "a" KATAKANA_DI, "A"), 2);
    EXPECT_TEXT(text.Uppercase(KATAKANA_DI "a\x82\x81"), KATAKANA_DI "A\x82\x60");
    // The katakana counts as a letter, so "X" after it is inside a word, and the wide space ends
    // that word.
    EXPECT_TEXT(text.Titlecase(KATAKANA_DI "X" WIDE_SPACE "y"), KATAKANA_DI "x" WIDE_SPACE "Y");
}

// A match that begins on a trail byte is passed over, and the next match may begin inside it.
TEST_F(Japanese, AMatchBeginsOnlyWhereACharacterDoes) {
    EXPECT_EQ(text.InStr(KATAKANA_A "AA", "AA"), 2);
    EXPECT_EQ(text.InStr(KATAKANA_A KATAKANA_A "A", "A" KATAKANA_A), 0);
    EXPECT_EQ(text.InStr("\x82" HIRAGANA_A, HIRAGANA_A), 0);
    // The bytes pair from the left as 82 82, A0, 82 A0, so the match is character 3.
    EXPECT_EQ(text.InStr("\x82" HIRAGANA_A HIRAGANA_A, HIRAGANA_A), 3);
    EXPECT_EQ(text.InStr(2, "x" KATAKANA_DI "a" KATAKANA_DI, KATAKANA_DI), 2);
    EXPECT_EQ(text.InStr(3, "x" KATAKANA_DI "a" KATAKANA_DI, KATAKANA_DI), 4);
    EXPECT_EQ(text.InStr(5, "x" KATAKANA_DI "a" KATAKANA_DI, "a"), 0);
    EXPECT_EQ(text.CountFields(KATAKANA_A "AAAAA", "aa"), 3);
    // Separators take letters 1-2 and 3-4 of the five, leaving an empty second field and "A" as
    // the third.
    EXPECT_TEXT(text.NthField(KATAKANA_A "AAAAA", "aa", 2), "");
    EXPECT_TEXT(text.NthField(KATAKANA_A "AAAAA", "aa", 3), "A");
    EXPECT_TEXT(text.ReplaceAll(KATAKANA_A "AAA", "aa", "-"), KATAKANA_A "-A");
    // Only the start of a match must fall on a character: this one ends inside the last katakana,
    // whose trail byte stays behind as "A".
    EXPECT_TEXT(text.Replace(KATAKANA_A "A" KATAKANA_A, "A\x83", "-"), KATAKANA_A "-A");
}

TEST_F(Japanese, ReplacementReconcilesEncodings) {
    CountedString japanese(HIRAGANA_A HIRAGANA_A "a", kShiftJISEncoding);
    EXPECT_TEXT(text.ReplaceAll(japanese, "a", {"ab", UTF8Encoding}).ToUTF8(), "ああab");
    EXPECT_TAGGED(text.Replace(japanese, HIRAGANA_A, "-"), "-" HIRAGANA_A "a", kShiftJISEncoding);
    // Inserted text is not searched again, or the doubled commas would never end.
    EXPECT_TEXT(text.ReplaceAll("1,2,3,4,5,6,7", ",", ",,"), "1,,2,,3,,4,,5,,6,,7");
}

}  // namespace
}  // namespace qz::test
