// Raise, a routine's Exception clauses, and the handler that closes every routine.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// One clause. Any of the three may be null; the name has been declared already.
Value TranslateExceptionHandler(const Value& body, const Value& name, const Value& type);

Value TranslateRaise(const Value& expression);

// Runs the release code on the normal path and on an exception's, and then passes the exception on to the caller.
Value EmitDefaultExceptionHandler(const Value& releaseCode);

}  // namespace qz
