// The language's own functions and classes, as declarations. Each routine is bound by name to the run-time library;
// the built-in functions that the host implements are imports instead.
#pragma once

#include <vector>

#include "frontend/declarations/DeclarationTable.h"

namespace qz {

// Made once in a process, and only read by the compiles.
const std::vector<DeclarationRef<MethodDeclaration>>& IntrinsicRoutines();

// The classes are made anew for each compile, since linking the script's classes numbers the methods of these.
void DeclareIntrinsicClasses(DeclarationTable& table);

}  // namespace qz
