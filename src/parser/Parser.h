// The parser: grammar.y says what it accepts, and Actions.h what it makes of it.
#pragma once

namespace qz {

enum class ParseResult {
    Accepted,   // which says nothing of the errors that the actions reported
    Abandoned,  // at a syntax error, or because the error sink asked
    TooDeep,
};

// Reads the lexer's tokens to their end and runs the grammar's actions, which leave the program in the current context.
ParseResult yyparse();

}  // namespace qz
