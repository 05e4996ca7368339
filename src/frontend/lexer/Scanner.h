// Splits a script's bytes into tokens. A Scanner is a small value, so a copy of one is a position to come back to.
//
// It also settles one piece of syntax that the grammar cannot: whether an "=" assigns or compares.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontend/lexer/Tokens.h"
#include "frontend/model/SemBase.h"

namespace qz {

struct Token {
    TokenCode code;
    Value value = nullptr;  // for an identifier, a literal, True and False
};

// An "=" assigns when all that the statement has so far, outside parentheses, is one path of names:
//
//     x = 1      a.b(2).c = 1      If c Then y = 1         assign
//     For i = 1  Print x = y       F(a = b)                compare
class AssignmentTracker {
public:
    void OpenParenthesis() { ++parenDepth_; }
    void CloseParenthesis() { --parenDepth_; }

    // These have no effect inside parentheses. A word is noted for every word of the text, so inline.
    void NoteWord(TokenCode word) {
        if (parenDepth_ != 0) return;
        switch (word) {
        case TokenCode::Identifier:
        case TokenCode::Self:
        case TokenCode::Me:
        case TokenCode::Super: ++nameCount_; break;
        case TokenCode::Then:
        case TokenCode::Else: *this = {}; break;
        default: atStatementStart_ = false;
        }
    }
    void NoteDot();
    void NoteOtherOperand();

    void NoteDirective() { atStatementStart_ = false; }

    // Assign or Equals.
    TokenCode ClassifyEquals();

private:
    bool atStatementStart_ = true;
    int32_t parenDepth_ = 0;
    int32_t nameCount_ = 0;  // a dot takes one back, so that a whole path counts as one
};

// How much of each token a reader needs. Values cost an allocation each, and a pass that only counts lines needs not
// even the keywords, but for Rem, which opens a comment.
enum class ScanDetail : uint8_t {
    Values,  // the code, and the value of an identifier, a literal, True and False
    Codes,   // the code alone
    Lines,   // only where the lines end: every word but Rem is an identifier, and nothing has a value
};

class Scanner {
public:
    explicit constexpr Scanner(const char* text = "", ScanDetail detail = ScanDetail::Values)
        : next_(text), lineStart_(text), tokenStart_(text), detail_(detail) {}

    // Gives every line end, those of blank lines too. A comment gives the line end that follows it.
    Token Scan();

    void SkipToEndOfLine();

    // Passes over the rest of a statement, and gives its end: EndOfLine or EndOfText. The tokens on the way have no
    // codes or values.
    TokenCode SkipStatement();

    // Passes over a routine's body up to its next End or Declare, and gives that, or the end of the text. The tokens
    // on the way have no codes or values, and the scanner is left just as a scan of every token in turn leaves it.
    TokenCode ScanToEndOrDeclare();

    void SetDetail(ScanDetail detail) { detail_ = detail; }

    int32_t TokenLine() const { return tokenLine_; }

    // Nothing has been read since the last line end, not even a blank or a comment.
    bool AtLineStart() const { return next_ == lineStart_; }

private:
    // The terminating NUL can be looked at any number of times, and is never passed.
    uint8_t Peek() const { return *next_; }
    bool Accept(char expected);
    bool AcceptLetter(char upperCase);
    template <typename Predicate>
    void SkipWhile(Predicate predicate);
    template <typename Stops>
    TokenCode PassOver(Stops stops);

    Token ScanAfterComment();
    Token ScanEndOfLine();
    Token ScanWord();
    Token ScanDirective();
    Token ScanDot();
    Token ScanDecimal();
    Token ScanRadixLiteral();
    Token ScanString();
    Token ScanEscapedString();

    double ReadDigits();
    double ReadFraction(double wholePart);
    uint32_t ReadRadixDigits(int bitsPerDigit);
    uint32_t ReadColorDigits();

    template <typename Make>
    Token Valued(TokenCode code, Make make) const {
        return {code, detail_ == ScanDetail::Values ? make() : nullptr};
    }

    std::string_view TokenText() const { return {tokenStart_, next_}; }
    SourceRange TokenRange() const;
    SourceRange LineRange() const { return {tokenLine_, SourceRange::kUnset, tokenLine_, SourceRange::kUnset}; }

    const char* next_;
    const char* lineStart_;
    const char* tokenStart_;
    int32_t lineCounter_ = 0;
    int32_t tokenLine_ = 0;  // lags behind the counter while the last token is a line end
    AssignmentTracker statement_;
    ScanDetail detail_;
};

}  // namespace qz
