#include "translate/statements/FlowControlStructures.h"

#include <algorithm>

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Arrays.h"
#include "translate/expressions/Operators.h"
#include "translate/routines/FunctionCalls.h"
#include "translate/statements/Assignments.h"
#include "translate/statements/DebuggerHook.h"

namespace qz {
namespace {

TypeKind KindOf(const Value& value) { return value->GetType().Kind(); }

// `jump` compares the condition with False, so IfEQi jumps when it fails and IfNEi when it holds.
void EmitTest(IROpcode jump, const Value& condition, Operand label, const Value& code) {
    Value truth = Convert(condition, TypeKind::Boolean, code);
    code->Emit(jump, truth, BooleanFalse, label);
}

void EmitJumpUnless(const Value& condition, Operand label, const Value& code) {
    EmitTest(IROpcode::IfEQi, condition, label, code);
}

void EmitJumpIf(const Value& condition, Operand label, const Value& code) {
    EmitTest(IROpcode::IfNEi, condition, label, code);
}

// One arm of an If or a Select, whose end has no label yet.
//
//       IfEQi condition, False, next
//       <body>
//       Jump <end of construct>
// next:
Value EmitArm(const Value& condition, const Value& body, const Value& code) {
    Operand next = NewLabel();
    if (condition) EmitJumpUnless(condition, next, code);
    AppendValues(code, body);
    code->EmitJump(EndOfConstructLabel);
    code->EmitLabel(next);
    return code;
}

void AppendArms(const Value& arms, Operand end, const Value& code) {
    if (!arms) return;
    RetargetEndOfConstructJumps(*arms->GetCode(), end);
    code->Append(arms);
}

// A loop's header that holds "()" in place of a value is reported at its own line.
bool ReportIfMissing(const Value& value, const Value& block, CompileError error = CompileError::TypeMismatch) {
    if (!value) ReportIfFirst(error, block->Range());
    return !value;
}

// The labels of the loop that is being closed.
struct Loop {
    Operand top = NewLabel();
    Operand exit = CurrentCompilerContext().exitLabelStack.Pop();
};

void OpenLoop() { CurrentCompilerContext().exitLabelStack.Append(NewLabel()); }

// Each pass that runs to its end lets the host have a turn.
void EmitLoopBody(const Value& body, const Value& code) {
    AppendValues(code, body);
    if (CurrentCompilerContext().pragmas.backgroundTasks) code->EmitIntrinsic(IntrinsicId::Yield);
}

// The routines whose time grows with their arguments.
constexpr IntrinsicId kSlowIntrinsics[] = {
    IntrinsicId::AddString,          IntrinsicId::StringCompare,      IntrinsicId::CreateArray,
    IntrinsicId::InsertArrayElement, IntrinsicId::RemoveArrayElement, IntrinsicId::SortIntegerArray,
    IntrinsicId::SortFloatArray,     IntrinsicId::SortStringArray,
};

bool MayStayLongOutsideScript(const IRInstruction& instruction) {
    bool callsHost = instruction.opcode == IROpcode::CallPointer && instruction.a->isConstant;
    return callsHost || CallsAnyOf(instruction, kSlowIntrinsics);
}

// A loop that never yields can be paused only while it is in the script's own code. One that is hardly ever there would
// hold up the end of a time slice for as long as it runs, so it yields even with background tasks off.
void KeepPausable(const Value& loop) {
    if (CurrentCompilerContext().pragmas.backgroundTasks) return;
    if (std::ranges::any_of(*loop->GetCode(), MayStayLongOutsideScript)) {
        loop->EmitIntrinsic(IntrinsicId::Yield);
    } else {
        CurrentCompilerContext().omittedSafePoint = true;
    }
}

// The tail is made apart, so that it carries the line that closes the loop and a debugger stops there.
Value CloseLoop(const Loop& loop, const Value& tail, const Value& block) {
    KeepPausable(block);
    block->Append(AddDebuggerHook(tail));
    block->EmitLabel(loop.exit);
    return block;
}

// A field that is declared further down has no symbol yet, but hides a global all the same.
Value LookupUnhiddenSymbol(const Value& name) {
    auto [symbol, scope] = LookupSymbolWithScope(name);
    const ClassDeclaration* currentClass = CurrentCompilerContext().currentClass;
    bool isGlobal = symbol && scope->Kind() == ScopeKind::Global;
    return isGlobal && currentClass && currentClass->FindProperty(name->GetText()) ? nullptr : symbol;
}

// Null after an error. A wrong name after Next is reported at `nextRange`, and is no reason to give up.
Value FindLoopVariable(const Value& name, const Value& nextName, const SourceRange& nextRange) {
    Value variable = LookupUnhiddenSymbol(name);
    if (!variable) {
        ReportError(CompileError::UndeclaredName, name->Range());
    } else if (nextName && OperandOf(LookupSymbol(nextName)).operand != variable->GetOperand()) {
        ReportError(CompileError::NextMismatch, nextRange);
    }
    return variable;
}

void EmitJumpIfLess(const Value& left, const Value& right, Operand label, const Value& code) {
    if (KindOf(left) == TypeKind::Integer && KindOf(right) == TypeKind::Integer) {
        Value x = HoistCode(left, code);
        Value y = HoistCode(right, code);
        code->Emit(IROpcode::IfLTi, x, y, label);
    } else {
        Value less = HoistCode(TranslateBinaryOperator(left, OperatorCode::Less, right), code);
        code->Emit(IROpcode::IfNEi, less, BooleanFalse, label);
    }
}

// A variable and a step of like kind need no temporary.
void EmitStep(const Value& variable, OperatorCode operation, const Value& step, const Value& block, const Value& tail) {
    bool integers = KindOf(variable) == TypeKind::Integer && KindOf(step) == TypeKind::Integer;
    if (integers || (IsFloating(KindOf(variable)) && IsFloating(KindOf(step)))) {
        Value amount = HoistCode(step, block);
        tail->Emit(TraitsOf(operation).OpcodeFor(KindOf(variable)), variable, amount, variable);
    } else {
        EmitStore(variable, TranslateBinaryOperator(variable, operation, step), tail);
    }
}

// Null after an error.
Value ReadOneDimensionalArray(const Value& expression, const Value& code) {
    DataType type = expression->GetType().ValueType();
    if (type.IsArray() && type.Dimensions() == 1) return ReadValue(expression, code);
    ReportError(type.IsArray() ? CompileError::TooManySubscripts : CompileError::NotAnArray, expression->Range());
    return nullptr;
}

// What each Case compares with. A variable is read anew every time, but the address of an element or a field would
// not outlast the Case values' own code, so that is read through once.
Value EvaluateSelector(const Value& selector, const Value& code) {
    if (selector->GetType().IsNone()) {
        ReportIfFirst(CompileError::TypeMismatch, selector->Range());
        return DeclareTemporary(TypeKind::Integer, "bogus temp");
    }
    return selector->GetCode() ? ReadValue(selector, code) : selector;
}

Value NewJump(Operand label) {
    Value code = NewCode();
    code->EmitJump(label);
    return code;
}

}  // namespace

Value BeginStatementBlock() { return AddDebuggerHook(NewCode()); }

Value TranslateLabel(const Value& name) {
    Value code = NewCode();
    code->EmitLabel(CurrentCompilerContext().LabelForName(name->GetText()));
    return code;
}

// Any GoTo may close a loop, and what that loop calls is not known here.
Value TranslateGoTo(const Value& name) {
    Value code = NewCode();
    code->EmitIntrinsic(IntrinsicId::Yield);
    code->EmitJump(CurrentCompilerContext().LabelForName(name->GetText()));
    return code;
}

Value TranslateExit() {
    const SimpleVector<Operand>& exits = CurrentCompilerContext().exitLabelStack;
    return NewJump(exits.IsEmpty() ? ReturnLabel : exits.Last());
}

//       IfEQi condition, False, else
//       <then part>
//       Jump end
// else: <ElseIf arms>
//       <else part>
// end:
Value TranslateIf(const Value& condition, const Value& block, const Value& thenPart, const Value& elseIfClauses,
                  const Value& elsePart) {
    Value code = block ? block : NewCode();
    if (!condition) {
        ReportError(CompileError::MissingCondition, code->Range());
        return code;
    }

    Operand end = NewLabel();
    Operand otherwise = elseIfClauses || elsePart ? NewLabel() : end;
    EmitJumpUnless(condition, otherwise, code);
    AppendValues(code, thenPart);
    if (otherwise != end) {
        code->EmitJump(end);
        code->EmitLabel(otherwise);
    }
    AppendArms(elseIfClauses, end, code);
    AppendValues(code, elsePart);
    code->EmitLabel(end);
    return code;
}

Value TranslateElseIfClause(const Value& condition, const Value& body) {
    Value code = NewCode();
    code->ExtendRange(RequireValue(condition, CompileError::MissingCondition)->Range());
    return EmitArm(condition, body, code);
}

Value BeginSelectCase(const Value& selector) {
    Value code = NewCode();
    Value evaluated = EvaluateSelector(RequireValue(selector), code);
    CurrentCompilerContext().selectValueStack.Append(evaluated);
    return AddDebuggerHook(code);
}

Value TranslateCaseClause(const Value& value, const Value& block, const Value& body) {
    Value selector = CurrentCompilerContext().selectValueStack.Last();
    Value matches = TranslateBinaryOperator(selector, OperatorCode::Equal, value);
    return EmitArm(matches, body, block);
}

//      <selector>
//      <Case arms>
//      <else part>
// end:
Value TranslateSelectCase(const Value& header, const Value& clauses, const Value& elsePart) {
    Value code = AppendValues(NewCode(), header);
    Operand end = NewLabel();
    AppendArms(clauses, end, code);
    AppendValues(code, elsePart);
    code->EmitLabel(end);
    CurrentCompilerContext().selectValueStack.Pop();
    return code;
}

Value BeginLoop() {
    OpenLoop();
    return BeginStatementBlock();
}

// top:  IfNEi top condition, False, exit
//       <body>
//       IfEQi bottom condition, False, top     or, without one, Jump top
// exit:
Value TranslateDoLoop(const Value& topCondition, const Value& block, const Value& body, const Value& bottomCondition) {
    Loop loop;
    block->EmitLabel(loop.top);
    if (topCondition) EmitJumpIf(topCondition, loop.exit, block);
    EmitLoopBody(body, block);
    if (!bottomCondition) return CloseLoop(loop, NewJump(loop.top), block);

    Value tail = NewCode();
    Value finished = Convert(bottomCondition, TypeKind::Boolean, block);
    tail->Emit(IROpcode::IfEQi, finished, BooleanFalse, loop.top);
    return CloseLoop(loop, tail, block);
}

// top:  IfEQi condition, False, exit
//       <body>
//       Jump top
// exit:
Value TranslateWhileLoop(const Value& condition, const Value& block, const Value& body) {
    Loop loop;
    if (ReportIfMissing(condition, block, CompileError::MissingCondition)) return block;

    block->EmitLabel(loop.top);
    EmitJumpUnless(condition, loop.exit, block);
    EmitLoopBody(body, block);
    KeepPausable(block);
    block->EmitJump(loop.top);
    block->EmitLabel(loop.exit);
    return block;
}

// The bound is asked for on every pass, so the loop also visits what its body appends.
//
//       counter = 0
// top:  bound = Ubound array
//       IfLTi bound, counter, exit
//       variable = array(counter)
//       counter = counter + 1
//       <body>
//       Jump top
// exit:
Value TranslateForEachLoop(const Value& name, const Value& array, const Value& block, const Value& body,
                           const Value& nextName) {
    Loop loop;
    Value variable = FindLoopVariable(name, nextName, name->Range());
    if (!variable || ReportIfMissing(array, block)) return block;
    Value elements = ReadOneDimensionalArray(array, block);
    if (!elements) return block;

    Value counter = DeclareTemporary(TypeKind::Integer, "counter");
    block->EmitCopy(IntegerZero, counter);
    block->EmitLabel(loop.top);
    Value bound = EmitUbound(elements, block);
    block->Emit(IROpcode::IfLTi, bound, counter, loop.exit);
    EmitStore(variable, TranslateArrayElement(elements, counter), block);
    block->Emit(IROpcode::AddI, counter, IntegerOne, counter);
    EmitLoopBody(body, block);
    return CloseLoop(loop, NewJump(loop.top), block);
}

Value BeginForLoop(const Value& name, const Value& start) {
    OpenLoop();
    return AddDebuggerHook(TranslateAssignment(name, nullptr, start));
}

// The limit and the step are evaluated on every pass. DownTo exchanges the test's operands, and subtracts.
//
//       variable = start
// top:  IfLTi limit, variable, exit
//       <body>
//       variable = variable + step
//       Jump top
// exit:
Value TranslateForLoop(const Value& name, const Value& block, LoopDirection direction, const Value& limit,
                       const Value& step, const Value& body, const Value& nextName) {
    Loop loop;
    Value variable = FindLoopVariable(name, nextName, (nextName ? nextName : name)->Range());
    if (!variable || ReportIfMissing(limit, block)) return block;

    bool upwards = direction == LoopDirection::To;
    block->EmitLabel(loop.top);
    EmitJumpIfLess(upwards ? limit : variable, upwards ? variable : limit, loop.exit, block);
    EmitLoopBody(body, block);

    Value tail = NewCode();
    Value increment = step ? step : NewIntegerConstant(1);
    EmitStep(variable, upwards ? OperatorCode::Add : OperatorCode::Subtract, increment, block, tail);
    tail->EmitJump(loop.top);
    return CloseLoop(loop, tail, block);
}

}  // namespace qz
