/*
 * Feeds short texts to the lexer and checks the tokens, values and positions that come back. The
 * lexer's place is not held in an object of the test, so LexerStart has to come before the first
 * LexerNextToken. What one step leaves unread, the next can draw with RemainingTokens. yylval
 * describes the token just read, so the tests look at it before they ask for another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lexer/Lexer.h"
#include "frontend/model/SemBase.h"

namespace qz::test {
namespace {

using namespace std::string_literals;

// Numbers, since these are what the grammar's tables are made for.
using Codes = std::vector<int>;

// Starts wherever the lexer stands, so a test can read or skip something first. The closing
// EndOfText is left out, and empty text gives an empty list.
Codes RemainingTokens() {
    Codes codes;
    for (TokenCode token; (token = LexerNextToken()) != TokenCode::EndOfText;) codes.push_back(static_cast<int>(token));
    return codes;
}

Codes TokensOf(const char* text) {
    LexerStart(text);
    return RemainingTokens();
}

// A wrong token is reported but its value is still read, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
ConstantValue FirstValue(const char* text, TokenCode expected, TypeKind kind) {
    LexerStart(text);
    EXPECT_EQ(LexerNextToken(), expected) << text;
    EXPECT_EQ(yylval->GetType().Kind(), kind) << text;
    return yylval->GetConstantValue();
}

TEST(Lexer, SplitsTextIntoTokens) {
    // A number stops where its form ends, and the rest is read afresh: &b12 is &b1 and 2,
    // &c1234567 takes six digits and leaves 7, and 1End is the double 1E and the word nd. After a
    // leading point no exponent is taken, so .5e3 is .5 and e3.
    const std::pair<const char*, Codes> cases[] = {
        {"", {}},
        {"If IF if Remark ~Sub1 a~b \xC3\x84_1", {258, 258, 258, 341, 341, 341, 341, 341}},
        {"Then Not To Loop Me Declare Module Inline68k Call Static",
         {267, 277, 287, 298, 306, 316, 327, 338, 340, 328}},
        {"iNtEgEr INLINE68K Inxeger Integr Integers Inline6_k Subs Su S Do7 D\xCFuble",
         {263, 338, 341, 341, 341, 341, 341, 341, 341, 341, 341}},
        {"#PRAGMA #if #Else #endif #elseif #bad #", {307, 313, 314, 315, '#', '#', '#'}},
        {">= <= <> =< ... .. . / \\ \f", {345, 346, 347, '=', '<', 348, 349, '.', '/', '\\', '\f'}},
        {"&x &b12 &o78 &c1234567 1End .5e3", {'&', 341, 342, 342, 342, 342, 354, 342, 350, 341, 350, 341}},
        {"a ' x\nb // y\nc REM z", {341, 352, 341, 352, 341}},
        {"\n\r\n' note\na\n\n\nb\rc\r\nd\n", {341, 352, 341, 352, 341, 352, 341, 352}},
        {"\"cut\nnext_line \"", {353, 341, 353}},
        {"\\\"a\nb\\\"\" c \\\"open\n", {343, 341, 343}},
    };
    for (const auto& [text, codes] : cases) EXPECT_EQ(TokensOf(text), codes) << text;
    // Asking again after the end must give the end again.
    EXPECT_EQ(LexerNextToken(), TokenCode::EndOfText);
    EXPECT_EQ(TokensOf(nullptr), Codes());
}

TEST(Lexer, TellsAssignmentFromComparison) {
    // A for each assignment sign, and c for each comparison.
    const std::pair<const char*, const char*> cases[] = {
        {"x = 1", "A"},
        {"x = y = 1", "Ac"},
        {"a.b(2) = 1", "A"},
        {"a.b(2).c = 1", "A"},
        {"a(i = 1, \"s\", True) = 1", "cA"},
        {"Me.x = 1\nSelf.x = 1\nSuper.x = 1", "AAA"},
        {"If x = 1 Then y = 2 Else z = 3", "cAA"},
        {"Print x = y", "c"},
        {"For i = 1 To 9\nConst k = 5\n#if x = 1", "ccc"},
        {"f 1 = 2\nf \"s\" = t\nf &h1 = 2\nf, = 2", "cccc"},
        {"f .5 = 2\nf \\\"s\" = t", "AA"},
        {"f(1\nx = 1", "A"},
    };
    // In x = y = 1 the first sign assigns and the second compares, hence Ac. A literal after the
    // name, as in f 1 = 2, makes the sign a comparison. The unclosed f(1 must not affect the next
    // line.
    for (const auto& [text, expected] : cases) {
        std::string signs;
        for (int code : TokensOf(text)) {
            if (code == static_cast<int>(TokenCode::Assign)) signs += 'A';
            if (code == '=') signs += 'c';
        }
        EXPECT_EQ(signs, expected) << text;
    }
}

TEST(Lexer, GivesNumbersTheirValues) {
    // Digits beyond the eighth push the first ones out, so &h123456789 keeps 0x23456789.
    const std::pair<const char*, int32_t> integers[] = {
        {"007", 7},         {"2147483647", INT32_MAX},   {"&hfF", 255}, {"&H", 0},
        {"&hFFFFFFFF", -1}, {"&h123456789", 0x23456789}, {"&o17", 15},  {"&B101", 5},
    };
    for (const auto& [text, value] : integers) {
        EXPECT_EQ(FirstValue(text, TokenCode::IntegerLiteral, TypeKind::Integer).AsInteger(), value) << text;
    }

    // EXPECT_EQ compares exactly, so 0.3 has to come out as the double just above the nearest one.
    const std::pair<const char*, double> doubles[] = {
        {"2147483648", 2147483648.0}, {"1.", 1}, {"1e", 1}, {"1e3", 1000}, {"2.5E+2", 250}, {"5e-1", .5}, {".5", 0.5},
        {"0.3", 0.30000000000000004},
    };
    for (const auto& [text, value] : doubles) {
        EXPECT_EQ(FirstValue(text, TokenCode::DoubleLiteral, TypeKind::Double).AsDouble(), value) << text;
    }

    EXPECT_EQ(FirstValue("&cFF", TokenCode::ColorLiteral, TypeKind::Color).AsInteger(), 0xFF0000);
    EXPECT_EQ(FirstValue("&C12aB567", TokenCode::ColorLiteral, TypeKind::Color).AsInteger(), 0x12AB56);
    EXPECT_EQ(FirstValue("true", TokenCode::True, TypeKind::Boolean).AsInteger(), 1);
    EXPECT_EQ(FirstValue("False", TokenCode::False, TypeKind::Boolean).AsInteger(), 0);
}

TEST(Lexer, DecodesStrings) {
    // A plain string decodes only the doubled quote, while one opened by \" decodes escapes. The
    // expected S for \xZZ fits Z counted as 35: 35 * 16 + 35 is 595, whose low byte is 0x53.
    const std::pair<const char*, std::string> cases[] = {
        {R"("")", ""},
        {R"("a""b\n")", R"(a"b\n)"},
        {R"(\"\"\'\?\\\a\b\f\n\r\t\v")", "\"'?\\\a\b\f\n\r\t\v"},
        {R"(\"\x41\xZZ\x-7!")", "AS\x07!"},
        {R"(\"a\q")", "aq"},
        {R"(\"\x")", "\0"s},
        {R"(\"\x9")", "\t"},
        {R"(\"a\)", "a\\"},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(FirstValue(text, TokenCode::StringLiteral, TypeKind::String).text.View(), bytes) << text;
    }
    CountedString cut = FirstValue("\"abc\rdef", TokenCode::UnterminatedString, TypeKind::String).text;
    EXPECT_EQ(cut.View(), "abc");
    EXPECT_EQ(cut.Encoding(), UTF8Encoding);
}

TEST(Lexer, KeepsLongWordsWhole) {
    std::string name = std::string(5000, 'n') + "1";
    std::string text = name + " #" + name;
    LexerStart(text.c_str());
    ASSERT_EQ(LexerNextToken(), TokenCode::Identifier);
    EXPECT_EQ(yylval->GetText().View(), name);
    EXPECT_EQ(RemainingTokens(), Codes{'#'});
}

TEST(Lexer, CountsLinesAndColumnsFromZero) {
    LexerStart("ab\r\n\t12.5\r  \"s\"\n\r &hF True");
    std::vector<SourceRange> ranges;
    std::vector<int> endedLines;
    for (TokenCode token; (token = LexerNextToken()) != TokenCode::EndOfText;) {
        if (token == TokenCode::EndOfLine) {
            // At this point the current line is still the one that has ended.
            endedLines.push_back(LexerCurrentLine());
        } else {
            ranges.push_back(yylval->Range());
        }
    }
    EXPECT_EQ(ranges,
              (std::vector<SourceRange>{{0, 0, 0, 2}, {1, 1, 1, 5}, {2, 2, 2, 5}, {4, -1, 4, -1}, {4, 5, 4, 9}}));
    EXPECT_EQ(endedLines, (std::vector{0, 1, 2}));
    EXPECT_EQ(LexerLineCount(), 2);
}

TEST(Lexer, SkipsToWhereParsingResumes) {
    const struct {
        void (*skip)();
        const char* text;
        Codes rest;
    } cases[] = {
        {LexerSkipInactiveBlock, "a\n#if b\n#else\n#endif\n#else\nx = 1", {341, 344, 342}},
        {LexerSkipInactiveBlock, "a\n#if b\n#endif\nEnd If\n#endif\n", {315, 352}},
        {LexerSkipInactiveBlock, "Sub\nEnd Function\n#endif", {352, 315}},
        {LexerSkipInactiveBlock, "\"#endif\" ' #else\n", {}},
        {LexerSkipToEndOfMethod, "End If\nEnd\nSub\nEnd Select\nEnd Sub\n", {264, 259, 352}},
        {LexerSkipToEndOfMethod, "a\nb", {}},
        {LexerSkipToEndOfLine, "a \\\"b\nc", {341}},
    };
    // Skipping an inactive block passes over a nested #if with its #else and consumes the outer
    // #else, but leaves #endif to be read. The skip to the end of a method stops before End Sub,
    // and only if both words share a line.
    for (const auto& [skip, text, rest] : cases) {
        LexerStart(text);
        skip();
        EXPECT_EQ(RemainingTokens(), rest) << text;
    }
}

}  // namespace
}  // namespace qz::test
