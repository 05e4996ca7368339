// The process's one token stream, from which the declaration miner and then the parser read a script.
//
// The stream never begins with a line end and never has two in a row, so blank lines and comments vanish. Lines and
// columns count from 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/SmartRef.h"
#include "frontend/lexer/Tokens.h"

namespace qz {

class SemBase;

// The value of the last token: an identifier, a constant for a literal, True or False, and otherwise one bare value
// that all other tokens share.
extern constinit SmartRef<SemBase> yylval;

// The caller keeps the text alive while tokens are read. Null is an empty text.
void LexerStart(const char* text);

// Lets go of the text and of yylval, so that nothing of a compile outlives it.
void LexerFinish();

// After the last token, EndOfText for ever.
TokenCode LexerNextToken();

// The same without the token's value, for a reader that looks only at what kind of token it is: yylval is then the
// bare value.
TokenCode LexerNextBareToken();

// Reads on to the end of the line of a statement that is being passed over, and gives that end: EndOfLine or
// EndOfText. Such a reader needs no token's code, only where the line ends, so the words are not looked up.
TokenCode LexerSkipStatement();

// The next End or Declare, or EndOfText, with the bare value: for a reader of a routine's body, which passes over all
// the rest, and would only drop it token by token.
TokenCode LexerNextEndOrDeclare();

// The line of the last token.
int32_t LexerCurrentLine();

// The number of line feeds in the whole text.
int32_t LexerLineCount();

// LF, CR and CR LF each end one line, so LF CR ends two. Gives the bytes of the line end that starts with `first`,
// followed by `second`: 0 when none starts there.
// The scanner asks this before each token, so it is inline.
constexpr size_t LineEndLength(char first, char second) {
    if (first == '\r') return second == '\n' ? 2 : 1;
    return first == '\n' ? 1 : 0;
}

// The line of a text's last line, as the scanner counts lines: a line end inside an escaped string is none, and one
// that ends the text opens no line of its own, while a comment or blanks after it make a line. The process's token
// stream is left as it is.
int32_t LexerLastLine(const char* text);

// Drops what is left of the line, unscanned. The next token is its end.
void LexerSkipToEndOfLine();

// Drops an inactive branch of "#if": up to its "#endif", which is left to be read, or past the line of its "#else".
// A branch that is never closed takes no more than the rest of the routine, End Sub or End Function included.
void LexerSkipInactiveBlock();

// Drops a routine's body. The next token is the End of End Sub or End Function.
void LexerSkipToEndOfMethod();

}  // namespace qz
