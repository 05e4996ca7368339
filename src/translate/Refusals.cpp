/*
 * Turns faults into reported errors and empty code, and keeps silent about a missing value once an
 * error has been found.
 */
#include "translate/Refusals.h"

#include "frontend/model/CompilerContext.h"

namespace qz {

Value Refuse(CompileError error, const SourceRange& range) {
    ReportError(error, range);
    return NewCode();
}

void ReportIfFirst(CompileError error, const SourceRange& range) {
    if (!CurrentCompilerContext().errorFound) ReportError(error, range);
}

Value RequireValue(const Value& value, CompileError error) {
    if (value) return value;
    ReportIfFirst(error);
    return NewCode();
}

}  // namespace qz
