#include "frontend/model/ParserError.h"

#include "frontend/model/CompilerContext.h"

namespace qz {

void ReportError(CompileError error, const SourceRange& range) {
    CompilerContext& context = CurrentCompilerContext();
    context.errorFound = true;
    if (context.errorSink) context.errorSink->ReportCompileError(error, range);
}

void ReportErrorAtCurrentLine(CompileError error) { ReportError(error, CurrentLineRange()); }

}  // namespace qz
