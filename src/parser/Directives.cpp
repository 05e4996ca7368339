#include "parser/Directives.h"

#include <optional>

#include "core/CaseFolding.h"
#include "frontend/lexer/Lexer.h"
#include "frontend/model/CompilerContext.h"
#include "translate/Refusals.h"

namespace qz {
namespace {

struct Pragma {
    std::string_view name;
    bool PragmaState::*flag;
    std::optional<bool> fixedValue = std::nullopt;
};

constexpr Pragma kPragmas[] = {
    {"disableBoundsChecking", &PragmaState::boundsChecking, false},
    {"disableBackgroundTasks", &PragmaState::backgroundTasks, false},
    {"disableAutoWaitCursor", &PragmaState::autoWaitCursorDisabled, true},
    {"BoundsChecking", &PragmaState::boundsChecking},
    {"BackgroundTasks", &PragmaState::backgroundTasks},
    {"StackOverflowChecking", &PragmaState::stackOverflowChecking},
    {"NilObjectChecking", &PragmaState::nilObjectChecking},
    {"Debug", &PragmaState::debug},
};

// A String has no number, and so is always false.
bool IsTrue(const Value& constant) {
    ConstantValue value = constant->GetConstantValue();
    return constant->GetType().Kind() == TypeKind::Double ? value.AsDouble() != 0 : value.AsInteger() != 0;
}

}  // namespace

void ParserPragma(const Value& name, bool value) {
    for (const Pragma& pragma : kPragmas) {
        if (CompareIgnoringASCIICase(name->GetText().View(), pragma.name) != 0) continue;
        CurrentCompilerContext().pragmas.*pragma.flag = pragma.fixedValue.value_or(value);
    }
}

// After an error the branch is compiled, so that its own errors are found too.
void ParserIfDirective(const Value& condition) {
    ++CurrentCompilerContext().ifDepth;
    if (RequireValue(condition) != condition) return;

    bool isConstant = condition->IsConstant();
    bool isTyped = !condition->GetType().IsNone();
    if (!isConstant) ReportErrorAtCurrentLine(CompileError::DirectiveConditionNotConstant);
    if (!isTyped) ReportErrorAtCurrentLine(CompileError::DirectiveConditionUntyped);
    if (isConstant && isTyped && !IsTrue(condition)) LexerSkipInactiveBlock();
}

// The #else of a false #if is skipped with its branch, so one that arrives here ends a true one.
void ParserElseDirective() {
    if (CurrentCompilerContext().ifDepth < 1) return ReportErrorAtCurrentLine(CompileError::ElseWithoutIf);
    LexerSkipInactiveBlock();
}

void ParserEndIfDirective() {
    int32_t& depth = CurrentCompilerContext().ifDepth;
    if (depth < 1) return ReportErrorAtCurrentLine(CompileError::EndIfWithoutIf);
    --depth;
}

}  // namespace qz
