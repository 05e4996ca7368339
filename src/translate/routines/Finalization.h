// What happens to the variables of a scope when control leaves it.
#pragma once

#include "frontend/model/SemBase.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

// New code that gives back every reference that the scope's own symbols hold. For the global scope and a class's it
// declares temporaries in the current scope, which must be that of the code being made.
Value EmitScopeRelease(const SmartRef<SymbolTable>& scope);

// The same for a Function, whose result waits meanwhile. It goes behind the routine's default handler.
Value EmitFunctionRelease(const SmartRef<SymbolTable>& scope, const Value& result);

}  // namespace qz
