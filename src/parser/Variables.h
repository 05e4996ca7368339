// Dim and Const, and the names and type names that declarations are made of. A type name is an identifier whose type
// is set.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

Value ParserBuiltinTypeName(const char* keyword, TypeKind kind);

// Gives `name` back. One that is no class is reported, and goes on as a plain Object.
Value ParserClassTypeName(const Value& name);

// Reports a reserved word that stands where a name should, and gives a name to go on with.
Value ParserBogusIdentifier();

// The bounds of one variable, made fit to join the list that ParserDimGroup takes.
Value ParserDimBounds(const Value& bounds);

// `names` is flat, each name followed by its bounds: "a(10), b, c(2, 3)" is a, 10, b, c, 2, 3. Gives the code that
// creates the arrays.
Value ParserDimGroup(const Value& names, const Value& type);

// The literal is null, or a variable, when it was written as a name.
void ParserConstStatement(const Value& name, const Value& literal);

}  // namespace qz
