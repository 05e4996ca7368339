// The actions that put the top-level statements and all the routines into one instruction list.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Hands the routines of a definition to the context's routine sink, if there is one and no error has been found, so
// that their IR is given back before the rest of the script is parsed. Gives the definition.
Value ParserTopDeclaration(const Value& definition);

// At each top-level statement, with the definitions before it and the statements so far: the first time, puts the
// code that goes before the statements into the context's programBody; and where the routine sink takes the program
// body in pieces, hands it the statements so far, so that a long program body is never held whole as IR. Gives the
// statements, whose list may now be empty.
Value ParserProgramStatements(const Value& declarations, const Value& statements);

// Fills the context's programBody. Either part may be null.
void ParserProgramBody(const Value& declarations, const Value& statements);

}  // namespace qz
