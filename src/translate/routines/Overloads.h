// Choosing, among the routines of one name, the one that a call means. Nothing here emits code.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/declarations/Declarations.h"
#include "frontend/model/ParserError.h"
#include "frontend/model/SemBase.h"

namespace qz {

// How a name is used where it stands, which decides whether a Sub or a Function may answer to it.
enum class NameUseMode : uint8_t {
    Value,      // in an expression: Functions only
    Statement,  // as a statement of its own: Subs only
    AfterCall,  // after the keyword Call: both
};

// A call's arguments, with the object first for a method. Members makes one from what the parser hands over. Being a
// vector, it leaves the values' next links alone, so they need no cloning.
using ArgumentList = std::vector<Value>;

// The object, unless it is null, and then the members of `arguments`.
ArgumentList WithReceiver(const Value& receiver, const Value& arguments);

// Gives null when no candidate fits, as when there is no list. An `error` that says only "undeclared" is then replaced
// by the best reason. A tie sets `error` and gives null; without `error` it is reported, and one of the rivals given.
MethodDeclaration* ResolveOverload(const std::optional<MethodList>& candidates, const ArgumentList& arguments,
                                   NameUseMode use, CompileError* error = nullptr);

bool ArgumentMatches(const DataType& parameterType, const Value& argument);

// Whether the first argument is the object that the routine belongs to. Only that marks a private method.
bool IsMethod(const MethodDeclaration& routine);

// Too few or too many arguments for the routine, or nothing.
std::optional<CompileError> CheckArgumentCount(const MethodDeclaration& routine, const ArgumentList& arguments);

// For each parameter the argument that it takes, or null where it takes none.
ArgumentList MatchParameters(const MethodDeclaration& routine, const ArgumentList& arguments);

}  // namespace qz
