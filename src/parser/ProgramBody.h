#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Assembles the whole program in the context's programBody. Either part may be null.
void ParserProgramBody(const Value& declarations, const Value& statements);

}  // namespace qz
