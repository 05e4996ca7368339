#include "parser/ProgramBody.h"

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/routines/Finalization.h"
#include "translate/routines/Functions.h"

namespace qz {
namespace {

// Spare words among the globals. No instruction refers to them.
void DeclareFillers() {
    constexpr int kFillerCount = 27;
    for (int i = 0; i < kFillerCount; ++i) {
        DeclareTemporary(TypeKind::Integer, Concatenate("__filler", IntegerToString(i)));
    }
}

void AppendToProgramBody(const Value& code) {
    if (code && code->GetCode()) CurrentCompilerContext().programBody.Splice(*code->GetCode());
}

// A Return, or an Exit outside every loop, ends the statements.
Value CloseStatements(const Value& statements) {
    if (!statements) return nullptr;
    Operand end = NewLabel();
    statements->EmitLabel(end);
    RetargetEndOfConstructJumps(*statements->GetCode(), end);
    RetargetReturnJumps(*statements->GetCode(), end);
    ReportUnplacedLabels(*statements->GetCode());
    return statements;
}

// A raise finds its handler's variable by the distance from the frame pointer. So where every other variable of the
// top level is a global, this one gets a frame to itself.
Value DeclareExceptionVariable(const Value& code) {
    code->Emit(IROpcode::Symbl, IntegerOperand(PushScope(ScopeKind::Routine)));
    Value exception = DeclareTemporary(TypeKind::Object, "default_exception");
    PopScope();
    return exception;
}

//       exception = 0
//       Catch exception
//       IfEQi exception, 0, done
//       UnhandledException exception
//       UnlockObject exception
// done:
Value LastResortHandler(const Value& exception) {
    Value code = NewCode();
    Operand done = NewLabel();
    code->EmitCopy(IntegerZero, exception);
    code->Emit(IROpcode::Catch, exception);
    code->Emit(IROpcode::IfEQi, exception, IntegerZero, done);
    code->EmitIntrinsic(IntrinsicId::UnhandledException, {exception});
    code->EmitIntrinsic(IntrinsicId::UnlockObject, {exception});
    code->EmitLabel(done);
    return code;
}

}  // namespace

// A definition's code either is all routines or goes into the program body.
Value ParserTopDeclaration(const Value& definition) {
    CompilerContext& context = CurrentCompilerContext();
    InstructionList* code = definition ? definition->GetCode() : nullptr;
    if (context.routineSink && !context.errorFound && IsStringFunctionCode(code)) {
        context.routineSink->TakeRoutines(*code);
    }
    return definition;
}

// Init
// <the arrays of the top-level and module Dims>
// <statements>
// <last-resort handler>
// <release of the globals>
// Exit
// Stop
// <routines>
void ParserProgramBody(const Value& declarations, const Value& statements) {
    Value start = NewCode();
    Value exception = DeclareExceptionVariable(start);
    start->EmitIntrinsic(IntrinsicId::Init);
    AppendToProgramBody(start);

    std::vector<Value> definitions = Members(declarations);
    for (const Value& definition : definitions) {
        if (!IsStringFunctionCode(definition->GetCode())) AppendToProgramBody(definition);
    }
    AppendToProgramBody(CloseStatements(statements));

    DeclareFillers();
    AppendToProgramBody(LastResortHandler(exception));
    AppendToProgramBody(EmitScopeRelease(CurrentCompilerContext().currentScope));

    Value end = NewCode();
    end->EmitIntrinsic(IntrinsicId::Exit);
    end->Emit(IROpcode::Stop);
    AppendToProgramBody(end);

    // Only the routines have any instructions left.
    for (const Value& definition : definitions) AppendToProgramBody(definition);
}

}  // namespace qz
