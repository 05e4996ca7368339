#include "translate/statements/DebuggerHook.h"

#include "frontend/model/CompilerContext.h"

namespace qz {

Value AddDebuggerHook(const Value& statement) {
    const CompilerContext& context = CurrentCompilerContext();
    if (!context.debuggerSymbols || !context.pragmas.debug) return statement;

    int32_t line = statement->Range().startLine;
    Value hook = NewCode(nullptr, {.startLine = line, .endLine = line});
    hook->EmitIntrinsic(IntrinsicId::DebugEntry, {IntegerOperand(line)});
    return AppendValues(hook, statement);
}

}  // namespace qz
