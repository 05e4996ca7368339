// Reporting an error and going on. An action always gives a value, so that one compile finds many errors.
#pragma once

#include "frontend/model/ParserError.h"
#include "frontend/model/SemBase.h"

namespace qz {

// Reports the error, and gives empty code to stand for what was refused.
Value Refuse(CompileError error, const SourceRange& range = CurrentLineRange());

// For a fault that may be no more than the trace of an earlier one. Says nothing when the compile has failed already.
void ReportIfFirst(CompileError error, const SourceRange& range = CurrentLineRange());

// "()", and a Super that was refused, reach an action as null. Gives empty code in place of null, after ReportIfFirst.
// Any other value comes back itself.
Value RequireValue(const Value& value, CompileError error = CompileError::TypeMismatch);

}  // namespace qz
