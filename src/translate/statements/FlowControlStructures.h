// If, Select Case, the loops, and the jumps that a script writes itself.
//
// A block statement has two actions. Begin... runs at the end of its first line, before the body is parsed, and gives
// the code that Translate... completes at its last line. A body, and any part that the grammar makes optional, may be
// null.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Empty code for the current line, but for the debugger's hook.
Value BeginStatementBlock();

Value TranslateLabel(const Value& name);
Value TranslateGoTo(const Value& name);

// Leaves the innermost loop, or else the routine.
Value TranslateExit();

// The single-line form has no block.
Value TranslateIf(const Value& condition, const Value& block, const Value& thenPart, const Value& elseIfClauses,
                  const Value& elsePart);
Value TranslateElseIfClause(const Value& condition, const Value& body);

Value BeginSelectCase(const Value& selector);
Value TranslateCaseClause(const Value& value, const Value& block, const Value& body);
Value TranslateSelectCase(const Value& header, const Value& clauses, const Value& elsePart);

// Opens a Do, While or For Each loop.
Value BeginLoop();
Value TranslateDoLoop(const Value& topCondition, const Value& block, const Value& body, const Value& bottomCondition);
Value TranslateWhileLoop(const Value& condition, const Value& block, const Value& body);
Value TranslateForEachLoop(const Value& name, const Value& array, const Value& block, const Value& body,
                           const Value& nextName);

// The keyword decides whether the step is added or subtracted, never the step's sign.
enum class LoopDirection { To, DownTo };

Value BeginForLoop(const Value& name, const Value& start);
Value TranslateForLoop(const Value& name, const Value& block, LoopDirection direction, const Value& limit,
                       const Value& step, const Value& body, const Value& nextName);

}  // namespace qz
