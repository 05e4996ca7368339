// The last action of a parse, which puts the top-level statements and all the routines into one instruction list.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Hands the routines of a definition to the context's routine sink, if there is one and no error has been found, so
// that their IR is given back before the rest of the script is parsed. Gives the definition.
Value ParserTopDeclaration(const Value& definition);

// Fills the context's programBody. Either part may be null.
void ParserProgramBody(const Value& declarations, const Value& statements);

}  // namespace qz
