// The language's own functions and classes, as declarations. Each routine is bound by name to the run-time library;
// the built-in functions that the host implements are imports instead.
#pragma once

#include <vector>

#include "frontend/declarations/DeclarationTable.h"

namespace qz {

// Made once in a process, and only read by the compiles.
const std::vector<DeclarationRef<MethodDeclaration>>& IntrinsicRoutines();

// The classes, in the order of their declaration. A process makes them once and gives the same ones to each compile,
// as only compiles use them, one at a time: linking numbers the methods of the two root classes, which come to the same
// slots every time; a built-in subclass comes with its links, so nothing is done to it; and a script's class only reads
// the classes that it inherits from.
const std::vector<DeclarationRef<ClassDeclaration>>& IntrinsicClasses();

}  // namespace qz
