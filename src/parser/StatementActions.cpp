// The actions of statements and directives. A statement's value is its code, or null when it has none.
#include "parser/Actions.h"
#include "parser/Directives.h"
#include "parser/Grammar.h"
#include "translate/Refusals.h"
#include "translate/expressions/Arrays.h"
#include "translate/expressions/MemberAccess.h"
#include "translate/expressions/Names.h"
#include "translate/routines/Exceptions.h"
#include "translate/routines/Functions.h"
#include "translate/statements/Assignments.h"
#include "translate/statements/DebuggerHook.h"
#include "translate/statements/FlowControlStructures.h"

namespace qz {
namespace {

using grammar::Rule;

// "Call x" may name a variable, which does nothing.
Value AsStatement(const Value& value) { return value && value->GetCode() ? value : NewCode(); }

Value ForLoop(LoopDirection direction, RuleValues v) {
    return TranslateForLoop(v[2], v[9], direction, v[6], v[7], v[10], v[12]);
}

std::optional<Value> ReduceSimpleStatement(int rule, RuleValues v) {
    switch (rule) {
    case Rule("assignment: IDENTIFIER ..."): return TranslateAssignment(v[1], v[2], v[4]);
    case Rule("assignment: reference '.' ..."): return TranslateMemberAssignment(v[1], v[3], v[4], v[6]);
    case Rule("call_statement: IDENTIFIER ..."):
        return AsStatement(TranslateIdentifier(v[1], v[2], NameUseMode::Statement));
    case Rule("call_statement: reference '.' ..."):
        return TranslateMemberAccess(v[1], v[3], v[4], NameUseMode::Statement);
    case Rule("call_keyword_statement: Call IDENTIFIER ..."):
        return AsStatement(TranslateIdentifier(v[2], v[3], NameUseMode::AfterCall));
    case Rule("call_keyword_statement: Call reference ..."):
        return TranslateMemberAccess(v[2], v[4], v[5], NameUseMode::AfterCall);
    case Rule("redim_statement: Redim IDENTIFIER ..."):
        return TranslateReDim(TranslateIdentifier(v[2], nullptr, NameUseMode::Value), v[3]);
    case Rule("redim_statement: Redim reference ..."):
        return TranslateReDim(TranslateMemberAccess(v[2], v[4], nullptr, NameUseMode::Value), v[5]);
    case Rule("return_statement"): return TranslateReturn(v[2]);
    case Rule("raise_statement"): return TranslateRaise(v[2]);
    case Rule("exit_statement"): return TranslateExit();
    case Rule("goto_statement"): return TranslateGoTo(v[2]);
    case Rule("label_statement"): return TranslateLabel(v[1]);
    default: return std::nullopt;
    }
}

std::optional<Value> ReduceBlockStatement(int rule, RuleValues v) {
    switch (rule) {
    case Rule("for_to_start"):
    case Rule("for_downto_start"): return BeginForLoop(v[2], v[4]);
    case Rule("for_each_start"):
    case Rule("while_start"):
    case Rule("do_start"): return BeginLoop();
    case Rule("for_to_statement"): return ForLoop(LoopDirection::To, v);
    case Rule("for_downto_statement"): return ForLoop(LoopDirection::DownTo, v);
    case Rule("for_each_statement"): return TranslateForEachLoop(v[3], v[5], v[7], v[8], v[10]);
    case Rule("while_statement"): return TranslateWhileLoop(v[2], v[4], v[5]);
    case Rule("do_statement"): return TranslateDoLoop(v[2], v[4], v[5], v[7]);

    // Null would mean that there is no such clause, so "()" is caught here.
    case Rule("step_clause_opt: Step expression"):
    case Rule("until_clause"): return RequireValue(v[2]);

    case Rule("block_if_start"):
    case Rule("case_start"): return BeginStatementBlock();
    case Rule("block_if"): return TranslateIf(v[2], v[5], v[6], v[7], v[8]);
    case Rule("line_if"): return TranslateIf(v[2], nullptr, v[4], nullptr, v[5]);
    case Rule("line_else"): return v[2];
    case Rule("else_block"): return v[3];
    case Rule("elseif_block"): return TranslateElseIfClause(v[2], v[5]);
    case Rule("select_head"): return BeginSelectCase(v[3]);
    case Rule("case_block"): return TranslateCaseClause(v[2], v[4], v[5]);
    case Rule("select_statement"): return TranslateSelectCase(v[1], v[2], v[3]);
    case Rule("elseif_blocks: elseif_blocks elseif_block"):
    case Rule("case_blocks: case_blocks case_block"): return AppendValues(v[1], v[2]);
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<Value> ReduceStatement(int rule, RuleValues v) {
    if (std::optional<Value> value = ReduceSimpleStatement(rule, v)) return value;

    switch (rule) {
    case Rule("statements: statements statement"): return AppendValues(v[1], v[2]);
    case Rule("statement: simple_statement EOL"):
    case Rule("statement: label_statement"): return AddDebuggerHook(v[1]);
    case Rule("statement: Declare ..."): return nullptr;

    case Rule("pragma_directive"): ParserPragma(v[2], v[3] != nullptr); return nullptr;
    case Rule("pragma_value_opt: False"):
    case Rule("pragma_value_opt: IDENTIFIER ',' STRING_LITERAL ..."):
    case Rule("pragma_value_opt: IDENTIFIER ',' IDENTIFIER ..."): return nullptr;
    case Rule("if_directive"): ParserIfDirective(v[2]); return nullptr;
    case Rule("else_directive"): ParserElseDirective(); return nullptr;
    case Rule("endif_directive"): ParserEndIfDirective(); return nullptr;
    default: return ReduceBlockStatement(rule, v);
    }
}

}  // namespace qz
