// The routines that the compiler writes for a class. Each is made while the class's scope is the current one.
#pragma once

#include <span>

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/SemBase.h"

namespace qz {

// Runs the code of the field declarations, which creates their arrays, on a new object.
Value GenerateInitializer(const ClassDeclaration& declaration, std::span<const Value> fields);

// Calls the destructor and releases the fields.
Value GenerateFinalizer(const ClassDeclaration& declaration);

// Fills the class's entry for an interface. A method that the class lacks is reported at `range`.
Value GenerateInterfaceVtable(const ClassDeclaration& declaration, const ClassDeclaration& implemented,
                              const SourceRange& range);

// Gives the run-time record of a class or an interface. The first call builds it and keeps it in the global `record`.
Value GenerateClassLookup(const ClassDeclaration& declaration, const Value& record);

}  // namespace qz
