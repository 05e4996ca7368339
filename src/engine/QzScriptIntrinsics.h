// The language's own functions and classes, as declarations. Each routine is bound by name to the run-time library;
// the built-in functions that the host implements are imports instead.
#pragma once

#include <memory>

#include "frontend/declarations/DeclarationTable.h"

namespace qz {

// A new root table for one compile.
std::unique_ptr<DeclarationTable> DeclareScriptIntrinsics();

}  // namespace qz
