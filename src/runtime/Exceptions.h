// Raising a script's exceptions.
//
// A raise unwinds nothing. It finds the innermost call that a handler covers, changes that call's return address, and
// returns. Everything in between runs on to its end, so a routine must return at once after it has raised, with a
// result that its caller will never see.
//
// A routine that generated code calls, and from which an exception can come, must keep a plain frame. In a function
// that is cold, or that calls one which returns a class, GCC realigns the stack behind a copy of the return address,
// and the raise would change only the copy. Such work belongs in a helper that is not inlined.
#pragma once

#include "runtime/ClassList.h"
#include "runtime/Layouts.h"

namespace qz::runtime {

// Raises the run's ready OutOfMemoryException when there is no memory for the exception.
void RaiseNewException(BuiltInClass exceptionClass);

// The handler's variable gets a reference of its own. Raising Nil raises a NilObjectException.
void RuntimeRaiseException(ObjectHeader* exception);
void RuntimeReraiseException(ObjectHeader* exception);

void RuntimeUnhandledException(ObjectHeader* exception);

}  // namespace qz::runtime
