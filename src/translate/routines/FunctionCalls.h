// Calling a routine that has been chosen: its arguments, the four ways to reach it, and its result.
#pragma once

#include <span>

#include "frontend/declarations/Declarations.h"
#include "frontend/model/SemBase.h"
#include "translate/routines/Overloads.h"

namespace qz {

// Code that runs the arguments and makes the call. Its result is a temporary, or absent for a Sub.
Value EmitCall(const MethodDeclaration& routine, const ArgumentList& arguments = {});

// The same, but a virtual method is called by name, whatever overrides it.
Value EmitDirectCallWithResult(const MethodDeclaration& routine, const ArgumentList& arguments);

// Whether the instruction calls one of these run-time routines.
bool CallsAnyOf(const IRInstruction& instruction, std::span<const IntrinsicId> routines);

// Whether the value's instructions can run statements of the script, by a call or through a destructor, and so change
// any variable. A conversion may add a call, so ask after converting.
bool CanRunScriptCode(const Value& value);

}  // namespace qz
