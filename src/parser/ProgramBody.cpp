#include "parser/ProgramBody.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/routines/Finalization.h"
#include "translate/routines/Functions.h"

namespace qz {
namespace {

// Spare words among the globals. No instruction refers to them, so they are declared without a value for each, under
// names that no script can write: "__filler12[#]".
void DeclareFillers() {
    constexpr int kFillerCount = 27;
    constexpr std::string_view kPrefix = "__filler";
    constexpr std::string_view kSuffix = "[#]";
    static_assert(kFillerCount <= 100, "two digits of a number");
    SymbolTable& globals = *CurrentCompilerContext().currentScope;
    std::array<char, kPrefix.size() + 2 + kSuffix.size()> name;
    std::ranges::copy(kPrefix, name.begin());
    for (int i = 0; i < kFillerCount; ++i) {
        char* end = std::to_chars(name.begin() + kPrefix.size(), name.end(), i).ptr;
        end = std::ranges::copy(kSuffix, end).out;
        globals.Declare(CountedString(std::string_view(name.begin(), end), ASCIIEncoding), TypeKind::Integer);
    }
}

void AppendToProgramBody(const Value& code) {
    if (code && code->GetCode()) CurrentCompilerContext().programBody.Splice(*code->GetCode());
}

// A Return, or an Exit outside every loop, ends the statements.
void CloseStatements(CompilerContext::ProgramStatements& statements, InstructionList& code) {
    RetargetEndOfConstructJumps(code, statements.end);
    RetargetReturnJumps(code, statements.end);
    statements.labels.Note(code);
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

// Init and the arrays of the top-level and module Dims, which are all known once the statements begin.
CompilerContext::ProgramStatements& BeginProgramBody(const Value& declarations) {
    CompilerContext::ProgramStatements& statements = CurrentCompilerContext().programStatements.emplace();
    Value start = NewCode();
    statements.exception = DeclareExceptionVariable(start);
    start->EmitIntrinsic(IntrinsicId::Init);
    AppendToProgramBody(start);

    for (const Value& definition : Members(declarations)) {
        if (!IsStringFunctionCode(definition->GetCode())) AppendToProgramBody(definition);
    }
    statements.end = NewLabel();
    return statements;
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

// The statements so far go on into the program body only where the sink can take them there and then: otherwise they
// wait, and the list grows, until the end of the parse.
Value ParserProgramStatements(const Value& declarations, const Value& statements) {
    CompilerContext& context = CurrentCompilerContext();
    CompilerContext::ProgramStatements& state =
        context.programStatements ? *context.programStatements : BeginProgramBody(declarations);
    InstructionList* code = statements ? statements->GetCode() : nullptr;
    RoutineSink* sink = context.routineSink;
    if (!code || !sink || !sink->TakesProgramBodyInPieces() || context.errorFound) return statements;

    CloseStatements(state, *code);
    context.programBody.Splice(*code);
    sink->TakeProgramBody(context.programBody);
    return statements;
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
    CompilerContext& context = CurrentCompilerContext();
    CompilerContext::ProgramStatements& state =
        context.programStatements ? *context.programStatements : BeginProgramBody(declarations);
    if (statements && statements->GetCode()) {
        statements->EmitLabel(state.end);
        CloseStatements(state, *statements->GetCode());
        state.labels.Report();
        AppendToProgramBody(statements);
    }

    DeclareFillers();
    AppendToProgramBody(LastResortHandler(state.exception));
    AppendToProgramBody(EmitScopeRelease(context.currentScope));

    Value end = NewCode();
    end->EmitIntrinsic(IntrinsicId::Exit);
    end->Emit(IROpcode::Stop);
    AppendToProgramBody(end);

    // Only the routines have any instructions left.
    for (const Value& definition : Members(declarations)) AppendToProgramBody(definition);
}

}  // namespace qz
