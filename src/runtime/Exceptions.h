// Raising a script's exceptions.
//
// A raise unwinds nothing. It finds the innermost call that a handler covers, changes that call's return address, and
// returns. Everything in between runs on to its end, so a routine must return at once after it has raised, with a
// result that its caller will never see.
#pragma once

#include "runtime/ClassList.h"
#include "runtime/Layouts.h"

namespace qz::runtime {

// Ends the run when there is no memory for the exception.
[[gnu::cold]] void RaiseNewException(BuiltInClass exceptionClass);

// The handler's variable gets a reference of its own. Raising Nil raises a NilObjectException.
void RuntimeRaiseException(ObjectHeader* exception);
void RuntimeReraiseException(ObjectHeader* exception);

void RuntimeUnhandledException(ObjectHeader* exception);

}  // namespace qz::runtime
