#include "frontend/lexer/Lexer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "frontend/lexer/Scanner.h"

namespace qz {
namespace {

// All that a skip must put back to have a token read again.
struct Position {
    Scanner scanner;
    bool afterEndOfLine = true;
};

constinit Position position;
constinit int32_t lineCount = 0;
constinit Value DefaultTokenValue;

bool IsRoutineKeyword(TokenCode token) { return token == TokenCode::Sub || token == TokenCode::Function; }

}  // namespace

constinit Value yylval;

void LexerStart(const char* text) {
    if (!text) text = "";
    position = {Scanner(text)};
    // strchr goes through a long text many bytes at a time.
    lineCount = 0;
    for (const char* feed = std::strchr(text, '\n'); feed; feed = std::strchr(feed + 1, '\n')) ++lineCount;
    DefaultTokenValue = NewBaseValue();
}

void LexerFinish() {
    position = Position();
    lineCount = 0;
    DefaultTokenValue = nullptr;
    yylval = nullptr;
}

TokenCode LexerNextToken() {
    Token token = position.scanner.Scan();
    while (position.afterEndOfLine && token.code == TokenCode::EndOfLine) token = position.scanner.Scan();
    position.afterEndOfLine = token.code == TokenCode::EndOfLine;
    if (token.value) {
        yylval = std::move(token.value);
    } else {
        yylval = DefaultTokenValue;
    }
    return token.code;
}

TokenCode LexerNextBareToken() {
    // Put back even when the scan runs out of memory, so that the next reader gets its values.
    struct Bare {
        Bare() { position.scanner.SetDetail(ScanDetail::Codes); }
        ~Bare() { position.scanner.SetDetail(ScanDetail::Values); }
    } bare;
    return LexerNextToken();
}

// Straight from the scanner: no token in between is one that a reader sees.
TokenCode LexerSkipStatement() {
    const TokenCode token = position.scanner.SkipStatement();
    position.afterEndOfLine = token == TokenCode::EndOfLine;
    yylval = DefaultTokenValue;
    return token;
}

TokenCode LexerNextEndOrDeclare() {
    const TokenCode token = position.scanner.ScanToEndOrDeclare();
    position.afterEndOfLine = false;
    yylval = DefaultTokenValue;
    return token;
}

int32_t LexerCurrentLine() { return position.scanner.TokenLine(); }

int32_t LexerLineCount() { return lineCount; }

int32_t LexerLastLine(const char* text) {
    Scanner scanner(text ? text : "", ScanDetail::Lines);
    while (scanner.Scan().code != TokenCode::EndOfText) {
    }
    // A comment yields no token, yet it is a line, as are blanks; so the text ends in a line end only when nothing at
    // all follows the last one.
    bool endsInLineEnd = scanner.TokenLine() > 0 && scanner.AtLineStart();
    return scanner.TokenLine() - endsInLineEnd;
}

void LexerSkipToEndOfLine() { position.scanner.SkipToEndOfLine(); }

void LexerSkipInactiveBlock() {
    int32_t depth = 0;
    for (bool afterEnd = false;;) {
        Position before = position;
        TokenCode token = LexerNextToken();
        if (token == TokenCode::EndOfText) return;

        // The miner has left the routine here, and the parser has not. The bare end of a line is sure to stop it.
        if (afterEnd && IsRoutineKeyword(token)) return LexerSkipToEndOfLine();
        afterEnd = token == TokenCode::End;

        if (token == TokenCode::HashIf) {
            ++depth;
        } else if (token == TokenCode::HashElse && depth == 0) {
            LexerNextToken();
            return;
        } else if (token == TokenCode::HashEndIf && depth-- == 0) {
            position = before;
            return;
        }
    }
}

void LexerSkipToEndOfMethod() {
    for (;;) {
        Position before = position;
        TokenCode token = LexerNextToken();
        bool afterEnd = token == TokenCode::End;
        if (afterEnd) token = LexerNextToken();

        if (token == TokenCode::EndOfText || (afterEnd && IsRoutineKeyword(token))) {
            position = before;
            return;
        }
    }
}

}  // namespace qz
