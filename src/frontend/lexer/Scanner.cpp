#include "frontend/lexer/Scanner.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "core/CaseFolding.h"
#include "frontend/lexer/Keywords.h"
#include "frontend/lexer/Lexer.h"

namespace qz {
namespace {

constexpr int kHexDigitBits = 4;
constexpr int kOctalDigitBits = 3;
constexpr int kBinaryDigitBits = 1;
constexpr int kColorBits = 24;
constexpr uint32_t kNotADigit = UINT32_MAX;

constexpr bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
constexpr bool IsLetter(uint8_t byte) { return FoldASCII(byte) >= 'A' && FoldASCII(byte) <= 'Z'; }
constexpr bool IsDirectiveByte(uint8_t byte) { return IsLetter(byte) || IsDigit(byte) || byte == '_'; }

// Every word passes through this test byte by byte, so it is a table.
constexpr auto kNameBytes = [] {
    std::array<bool, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = IsDirectiveByte(byte) || byte >= 0x80;
    return table;
}();
bool IsNameByte(uint8_t byte) { return kNameBytes[byte]; }
bool IsInsideLine(uint8_t byte) { return byte != '\0' && byte != '\n' && byte != '\r'; }
bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

// The bytes that a pass over tokens may step over one at a time: each is a token by itself, or the first byte of a
// two-byte operator whose second byte is one of them too, and none starts a comment, a string, a literal, a directive
// or a word.
constexpr auto kLoneBytes = [] {
    std::array<bool, 256> table{};
    constexpr std::string_view kStarters = "\n\r\t '\"#&./\\~";
    for (size_t byte = 1; byte < table.size(); ++byte)
        table[byte] = !kNameBytes[byte] && kStarters.find(static_cast<char>(byte)) == kStarters.npos;
    return table;
}();

// A digit starts a number, even though it may stand inside a word.
bool StartsWord(uint8_t byte) { return (IsNameByte(byte) && !IsDigit(byte)) || byte == '~'; }

// Whether `word` is `lowerCase` in any letter case. That takes no general comparison: setting the bit that tells the
// two cases of an ASCII letter apart turns either case into the lower one, and no other byte into a letter.
constexpr uint8_t kLowerCaseBit = 0x20;
bool IsWord(std::string_view word, std::string_view lowerCase) {
    if (word.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if ((static_cast<uint8_t>(word[i]) | kLowerCaseBit) != static_cast<uint8_t>(lowerCase[i])) return false;
    }
    return true;
}

// The words that a pass over statements and bodies tells apart: Rem opens a comment, and End and Declare are what a
// reader of a body looks for. Any other word is a name to it.
TokenCode PassedWordCode(std::string_view word) {
    if (IsWord(word, "rem")) return TokenCode::Rem;
    if (IsWord(word, "end")) return TokenCode::End;
    return IsWord(word, "declare") ? TokenCode::Declare : TokenCode::Identifier;
}

// The letters count on from 10, all the way to Z.
uint32_t DigitValue(uint8_t byte) {
    if (IsDigit(byte)) return byte - '0';
    return IsLetter(byte) ? FoldASCII(byte) - 'A' + 10 : kNotADigit;
}

uint32_t LexerHexValue(std::string_view digits) {
    uint32_t value = 0;
    for (uint8_t byte : digits) {
        if (uint32_t digit = DigitValue(byte); digit != kNotADigit) value = (value << kHexDigitBits) + digit;
    }
    return value;
}

char EscapedByte(char letter) {
    switch (letter) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return letter;
    }
}

// "\x" takes the next two bytes, whatever they are. A backslash at the very end stands for itself.
std::string LexerDecodeEscape(std::string_view raw) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
        } else if (raw[++i] == 'x') {
            std::string_view digits = raw.substr(i + 1, 2);
            text += static_cast<char>(LexerHexValue(digits));
            i += digits.size();
        } else {
            text += EscapedByte(raw[i]);
        }
    }
    return text;
}

}  // namespace

void AssignmentTracker::NoteDot() {
    if (parenDepth_ == 0) --nameCount_;
}

void AssignmentTracker::NoteOtherOperand() {
    if (parenDepth_ == 0) atStatementStart_ = false;
}

TokenCode AssignmentTracker::ClassifyEquals() {
    if (parenDepth_ != 0) return TokenCode::Equals;
    return std::exchange(atStatementStart_, false) && nameCount_ == 1 ? TokenCode::Assign : TokenCode::Equals;
}

bool Scanner::Accept(char expected) {
    if (*next_ != expected) return false;
    ++next_;
    return true;
}

bool Scanner::AcceptLetter(char upperCase) {
    return FoldASCII(Peek()) == static_cast<uint32_t>(upperCase) && Accept(*next_);
}

template <typename Predicate>
void Scanner::SkipWhile(Predicate predicate) {
    while (predicate(Peek())) ++next_;
}

void Scanner::SkipToEndOfLine() { SkipWhile(IsInsideLine); }

SourceRange Scanner::TokenRange() const {
    return {tokenLine_, static_cast<int32_t>(tokenStart_ - lineStart_), tokenLine_,
            static_cast<int32_t>(next_ - lineStart_)};
}

Token Scanner::Scan() {
    SkipWhile(IsBlank);
    tokenStart_ = next_;
    tokenLine_ = lineCounter_;

    uint8_t first = Peek();
    if (first == '\0') return {TokenCode::EndOfText};
    if (IsDigit(first)) return ScanDecimal();
    if (size_t length = LineEndLength(first, next_[1])) {
        next_ += length;
        return ScanEndOfLine();
    }
    ++next_;
    if (IsNameByte(first) || first == '~') return ScanWord();

    switch (first) {
    case '\'': return ScanAfterComment();
    case '"': return ScanString();
    case '#': return ScanDirective();
    case '&': return ScanRadixLiteral();
    case '.': return ScanDot();
    case '=': return {statement_.ClassifyEquals()};
    case ',': statement_.NoteOtherOperand(); break;
    case '(': statement_.OpenParenthesis(); break;
    case ')': statement_.CloseParenthesis(); break;
    case '/':
        if (Accept('/')) return ScanAfterComment();
        break;
    case '\\':
        if (Accept('"')) return ScanEscapedString();
        break;
    case '>':
        if (Accept('=')) return {TokenCode::GreaterEqual};
        break;
    case '<':
        if (Accept('=')) return {TokenCode::LessEqual};
        if (Accept('>')) return {TokenCode::NotEqual};
        break;
    }
    return {static_cast<TokenCode>(first)};
}

Token Scanner::ScanAfterComment() {
    SkipToEndOfLine();
    return Scan();
}

Token Scanner::ScanEndOfLine() {
    ++lineCounter_;
    lineStart_ = next_;
    statement_ = {};
    return {TokenCode::EndOfLine};
}

Token Scanner::ScanWord() {
    SkipWhile(IsNameByte);
    if (detail_ == ScanDetail::Lines) {
        if (IsWord(TokenText(), "rem")) return ScanAfterComment();
        return {TokenCode::Identifier};
    }
    TokenCode code = FindKeyword(TokenText()).value_or(TokenCode::Identifier);
    if (code == TokenCode::Rem) return ScanAfterComment();

    statement_.NoteWord(code);
    if (code == TokenCode::Identifier) {
        return Valued(code, [&] { return NewIdentifierAt({TokenText(), UTF8Encoding}, TokenRange()); });
    }
    if (code != TokenCode::True && code != TokenCode::False) return {code};
    return Valued(code, [&] {
        return NewConstant(ConstantValue::OfInteger(code == TokenCode::True), TypeKind::Boolean, TokenRange());
    });
}

// Words are most of what such a pass meets, so it reads them itself, and tells only the few that matter to it from
// names. Every other token is scanned as ever, which splits the text just as a scan of every token does.
template <typename Stops>
TokenCode Scanner::PassOver(Stops stops) {
    const ScanDetail detail = std::exchange(detail_, ScanDetail::Lines);
    for (;;) {
        SkipWhile(IsBlank);
        if (kLoneBytes[Peek()]) {
            ++next_;
            continue;
        }
        if (!StartsWord(Peek())) {
            const TokenCode code = Scan().code;
            if (code == TokenCode::EndOfText || stops(code)) {
                detail_ = detail;
                return code;
            }
            continue;
        }
        tokenStart_ = next_++;
        SkipWhile(IsNameByte);
        const TokenCode code = PassedWordCode(TokenText());
        if (code == TokenCode::Rem) {
            SkipToEndOfLine();
        } else if (code != TokenCode::Identifier && stops(code)) {
            tokenLine_ = lineCounter_;
            detail_ = detail;
            return code;
        }
    }
}

TokenCode Scanner::SkipStatement() {
    return PassOver([](TokenCode code) { return code == TokenCode::EndOfLine; });
}

// The words on the way are not noted, so the "=" that follows the word found could be told wrongly. The word is
// therefore read again, in full, from the last point whose state is known: where the pass began, or the start of the
// word's line, where a statement starts afresh. The word is rare, and a line end inside an escaped string moves no
// line start, so the second scan meets the same tokens as the first.
TokenCode Scanner::ScanToEndOrDeclare() {
    const Scanner start = *this;
    const TokenCode code =
        PassOver([](TokenCode code) { return code == TokenCode::End || code == TokenCode::Declare; });
    if (code == TokenCode::EndOfText) return code;

    const char* found = tokenStart_;
    if (lineStart_ == start.lineStart_) {
        *this = start;
    } else {
        next_ = lineStart_;
        statement_ = {};
    }
    const ScanDetail detail = std::exchange(detail_, ScanDetail::Codes);
    do {
        Scan();
    } while (tokenStart_ < found);
    detail_ = detail;
    return code;
}

// An unknown word goes with its "#", which no rule of the grammar takes.
Token Scanner::ScanDirective() {
    SkipWhile(IsDirectiveByte);
    statement_.NoteDirective();
    return {FindKeyword(TokenText()).value_or(TokenCode::Hash)};
}

Token Scanner::ScanDot() {
    if (Accept('.')) return {Accept('.') ? TokenCode::Ellipsis : TokenCode::DotDot};
    if (IsDigit(Peek())) {
        double value = ReadFraction(0);
        return Valued(TokenCode::DoubleLiteral, [&] { return NewDoubleConstant(value, TokenRange()); });
    }
    statement_.NoteDot();
    return {TokenCode::Dot};
}

// The point and the exponent's letter are taken even when no digit follows them.
Token Scanner::ScanDecimal() {
    statement_.NoteOtherOperand();
    double value = ReadDigits();

    bool hasFraction = Accept('.');
    if (hasFraction) value = ReadFraction(value);

    bool hasExponent = AcceptLetter('E');
    if (hasExponent) {
        double sign = !Accept('+') && Accept('-') ? -1 : 1;
        value *= std::pow(10.0, sign * ReadDigits());
    }

    if (hasFraction || hasExponent || value > INT32_MAX) {
        return Valued(TokenCode::DoubleLiteral, [&] { return NewDoubleConstant(value, TokenRange()); });
    }
    return Valued(TokenCode::IntegerLiteral,
                  [&] { return NewIntegerConstant(static_cast<int32_t>(value), TokenRange()); });
}

double Scanner::ReadDigits() {
    double value = 0;
    while (IsDigit(Peek())) value = value * 10 + DigitValue(*next_++);
    return value;
}

// The language defines a fraction as this sum, which is not always the nearest Double: 0.3 is 3 times 0.1.
double Scanner::ReadFraction(double wholePart) {
    double value = wholePart;
    for (double step = 0.1; IsDigit(Peek()); step /= 10) value += DigitValue(*next_++) * step;
    return value;
}

Token Scanner::ScanRadixLiteral() {
    statement_.NoteOtherOperand();
    if (AcceptLetter('C')) {
        ConstantValue color = ConstantValue::OfInteger(ReadColorDigits());
        return Valued(TokenCode::ColorLiteral, [&] { return NewConstant(color, TypeKind::Color, LineRange()); });
    }

    for (auto [letter, bits] : {std::pair('H', kHexDigitBits), {'O', kOctalDigitBits}, {'B', kBinaryDigitBits}}) {
        if (!AcceptLetter(letter)) continue;
        uint32_t value = ReadRadixDigits(bits);
        return Valued(TokenCode::IntegerLiteral, [&] { return NewIntegerConstant(value, LineRange()); });
    }
    return {TokenCode::Ampersand};
}

// Of too many digits the last ones count.
uint32_t Scanner::ReadRadixDigits(int bitsPerDigit) {
    uint32_t value = 0;
    while (DigitValue(Peek()) < 1u << bitsPerDigit) value = value << bitsPerDigit | DigitValue(*next_++);
    return value;
}

// RRGGBB, filled from the left.
uint32_t Scanner::ReadColorDigits() {
    uint32_t value = 0;
    for (int shift = kColorBits - kHexDigitBits; shift >= 0; shift -= kHexDigitBits) {
        if (DigitValue(Peek()) >= 1u << kHexDigitBits) break;
        value |= DigitValue(*next_++) << shift;
    }
    return value;
}

Token Scanner::ScanString() {
    statement_.NoteOtherOperand();
    std::string text;
    auto finish = [&](TokenCode code) {
        return Valued(code, [&] { return NewStringConstant({text, UTF8Encoding}, TokenRange()); });
    };

    // Only a token with a value needs the text.
    const bool keepsText = detail_ == ScanDetail::Values;
    while (IsInsideLine(Peek())) {
        char byte = *next_++;
        if (byte == '"' && !Accept('"')) return finish(TokenCode::StringLiteral);
        if (keepsText) text += byte;
    }

    // The byte that cuts the literal off goes with it, and does not count as a line end.
    if (Peek() != '\0') ++next_;
    return finish(TokenCode::UnterminatedString);
}

// It may span lines, which are not counted, and may run to the end of the text.
Token Scanner::ScanEscapedString() {
    const char* start = next_;
    for (bool escaped = false; Peek() != '\0' && (escaped || Peek() != '"'); ++next_) {
        escaped = !escaped && Peek() == '\\';
    }
    std::string_view raw(start, next_);
    Accept('"');
    return Valued(TokenCode::StringLiteral, [&] {
        return NewStringConstant({LexerDecodeEscape(raw), UTF8Encoding}, TokenRange());
    });
}

}  // namespace qz
