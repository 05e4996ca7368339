// The last action of a parse, which puts the top-level statements and all the routines into one instruction list.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Fills the context's programBody. Either part may be null.
void ParserProgramBody(const Value& declarations, const Value& statements);

}  // namespace qz
