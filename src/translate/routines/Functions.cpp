#include "translate/routines/Functions.h"

#include <algorithm>
#include <ranges>
#include <unordered_set>
#include <vector>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/lexer/Lexer.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SymbolUtilities.h"
#include "runtime/Layouts.h"
#include "translate/Storage.h"
#include "translate/classes/ClassMembers.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/routines/Exceptions.h"
#include "translate/routines/Finalization.h"
#include "translate/routines/Overloads.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Functions";

bool HasText(const Value& value, const char* text) { return value->GetText().EqualsIgnoringCase(text); }
bool IsMarker(const Value& value) { return HasText(value, kAssignsMarker) || HasText(value, kExtendsMarker); }

CountedString MangleRoutineName(CountedString name, const Value& parameters, const Value& returnType) {
    for (const Value& parameter : Members(parameters)) {
        if (HasText(parameter, kAssignsMarker)) {
            name = InsertEqualsMark(name);
        } else if (HasText(parameter, kExtendsMarker)) {
            name = InsertDollarMark(name);
        } else if (!parameter->GetType().IsNone()) {
            name = NameMangler::AppendParameter(name, parameter->GetType());
        }
    }
    return returnType ? NameMangler::SetReturnType(name, returnType->GetType()) : name;
}

// The name that the miner gave the routine with this header.
CountedString CodeSymbol(CountedString name, const Value& parameters, const Value& returnType) {
    const CompilerContext& context = CurrentCompilerContext();
    if (context.currentClass) {
        const CountedString& className = context.currentClass->GetName();
        name = NameMangler::AppendParameter(JoinQualifiedName(className, name), DataType(className));
    }
    name = MangleRoutineName(name, parameters, returnType);
    for (const DeclarationTable* module = context.currentModule; module; module = module->parent) {
        name = JoinQualifiedName(module->GetName(), name);
    }
    return name;
}

MethodDeclaration* FindRoutine(const CountedString& symbol) {
    const CompilerContext& context = CurrentCompilerContext();
    if (context.currentClass) return context.currentClass->FindMethodByName(symbol);

    // A Sub whose bare name would clash with a built-in or a run-time routine is filed with an empty signature.
    const DeclarationTable& table = context.CurrentDeclarations();
    MethodDeclaration* renamed = table.FindMethodByName(Concatenate(symbol, "%%"));
    return renamed ? renamed : table.FindMethodByName(symbol);
}

// The host's routines are declared once for all the compiles of a process. A routine of the script with the signature
// of one of them finds that declaration as its own, and its body would add its constants to it: so it gets a copy,
// which lasts as long as this compile.
MethodDeclaration* ForThisCompile(MethodDeclaration* routine) {
    if (!routine || routine->kind != MethodKind::External) return routine;
    SimpleVector<DeclarationRef<MethodDeclaration>>& copies = CurrentCompilerContext().routineCopies;
    copies.Append(CopyMethodHeader(*routine));
    return copies.Last().Get();
}

// A module and a class may share a name, but then both qualify their symbols with it. The linker would give the calls
// of two routines to one of them.
bool ClashesWithClassRoutine(const MethodDeclaration& routine) {
    const CompilerContext& context = CurrentCompilerContext();
    if (!context.currentModule || context.currentClass) return false;
    const ClassDeclaration* namesake = context.declarations->FindClass(context.currentModule->GetName());
    if (!namesake) return false;

    const CountedString& symbol = routine.GetName();
    return namesake->FindMethodByName(symbol) || symbol.EqualsIgnoringCase(namesake->GetInitializerName()) ||
           symbol.EqualsIgnoringCase(namesake->GetFinalizerName());
}

bool HaveSameType(const ParameterDeclaration* a, const ParameterDeclaration* b) {
    return a->GetType().EqualsExactly(b->GetType());
}

// The caller removes the arguments, so a handler may leave out the last ones. The first is the object on both sides.
bool HandlerFitsEvent(const MethodDeclaration& handler, const MethodDeclaration& event) {
    const auto& taken = handler.Parameters();
    const auto& passed = event.Parameters();
    return handler.GetType().Equals(event.GetType()) && taken.size() <= passed.size() &&
           std::equal(taken.begin() + 1, taken.end(), passed.begin() + 1, HaveSameType);
}

void CheckHandlesClause(const Value& name, const MethodDeclaration* handler) {
    const ClassDeclaration* owner = CurrentCompilerContext().currentClass;
    if (!owner) return ReportError(CompileError::HandlerOutsideClass, name->Range());

    const MethodDeclaration* event = FindHandledEvent(*owner, name->GetText());
    if (!event || (handler && !HandlerFitsEvent(*handler, *event))) {
        ReportError(CompileError::NoSuchEvent, name->Range());
    }
}

// A method's object comes first.
std::vector<Value> ParameterSymbols(const Value& parameters) {
    std::vector<Value> names = Members(parameters);
    std::erase_if(names, IsMarker);
    if (CurrentCompilerContext().currentClass) names.insert(names.begin(), NewIdentifier(kSelfName));

    std::vector<Value> symbols;
    for (const Value& name : names) {
        Value symbol = LookupSymbol(name);
        if (Verify(symbol.Get(), kUnit)) symbols.push_back(symbol);
    }
    return symbols;
}

// Whatever is counted thereby starts as Nil, and can be released whether or not it was ever assigned.
void EmitLocalInitialization(const SymbolTable& scope, std::span<const Value> parameters, const Value& code) {
    std::unordered_set<Operand> filledByCaller;
    for (const Value& parameter : parameters) filledByCaller.insert(parameter->GetOperand());

    for (const auto& symbol : scope.Symbols()) {
        if (filledByCaller.contains(&symbol->operand)) continue;
        code->EmitCopy(IsFloating(symbol->Type().Kind()) ? DoubleZero : IntegerZero, &symbol->operand);
    }
}

// Symbl scope
// GetP parameter        for each, the last one first
// local = 0             for each other symbol
// Lock parameter        for each that is counted, as it is released with the locals
Value EmitFrameSetUp(int32_t scopeNumber, std::span<const Value> parameters) {
    Value code = NewCode();
    SmartRef<SymbolTable> scope = CurrentCompilerContext().scopes->At(scopeNumber);
    if (!Verify(scope && scope->Kind() == ScopeKind::Routine, kUnit)) return code;

    code->Emit(IROpcode::Symbl, IntegerOperand(scopeNumber));
    for (const Value& parameter : std::views::reverse(parameters)) {
        code->Emit(IROpcode::GetP, NilOperand, NilOperand, parameter);
    }
    EmitLocalInitialization(*scope, parameters, code);
    for (const Value& parameter : parameters) EmitLock(parameter, code);
    return code;
}

void EmitEntryChecks(const Value& code) {
    CompilerContext& context = CurrentCompilerContext();
    if (context.pragmas.stackOverflowChecking) {
        code->EmitIntrinsic(IntrinsicId::CheckStack);
    } else {
        context.omittedSafePoint = true;
    }
    if (context.pragmas.autoWaitCursorDisabled) code->EmitIntrinsic(IntrinsicId::DisableAutoWaitCursor);
}

bool HasClauses(const Value& body) {
    const InstructionList* code = body ? body->GetCode() : nullptr;
    return code && std::ranges::any_of(*code, [](const IRInstruction& each) { return each.opcode == IROpcode::Catch; });
}

//         Jump checks
// begin:  <body>
//         Jump return
// checks: <entry checks>
//         Jump begin
//
// Behind the clauses, the stack check is covered by none of them. One that caught the routine's own overflow could call
// the routine again, and so go on down to the end of the stack.
void EmitBodyWithClauses(const Value& body, const Value& code) {
    Operand begin = NewLabel();
    Operand checks = NewLabel();
    code->EmitJump(checks);
    code->EmitLabel(begin);
    code->Append(body);
    code->EmitJump(ReturnLabel);
    code->EmitLabel(checks);
    EmitEntryChecks(code);
    code->EmitJump(begin);
}

//           <entry>
//           SetMe self                  in a method
//           <body>
// return:   <default handler, around the release of the locals>
//           Rval result                 in a Function
//
// Every way out passes the one Rval, an exception's too, and the release cannot disturb a result that waits in the
// frame.
void EmitRoutineBody(int32_t scopeNumber, const Value& parameters, const Value& body, const Value& code) {
    const CompilerContext& context = CurrentCompilerContext();
    std::vector<Value> symbols = ParameterSymbols(parameters);
    bool hasClauses = HasClauses(body);
    code->Append(hasClauses ? EmitFrameSetUp(scopeNumber, symbols) : EmitRoutineEntry(scopeNumber, symbols));
    if (context.currentClass && !symbols.empty()) {
        code->Emit(IROpcode::SetMe, symbols.front(), IntegerOperand(runtime::kObjectFieldsOffset));
    }
    if (hasClauses) {
        EmitBodyWithClauses(body, code);
    } else {
        AppendValues(code, body);
    }

    Operand returnLabel = NewLabel();
    code->EmitLabel(returnLabel);
    RetargetReturnJumps(*code->GetCode(), returnLabel);
    ReportUnplacedLabels(*code->GetCode());

    const Value& result = context.routineResult;
    Value release = result ? EmitFunctionRelease(context.currentScope, result) : EmitScopeRelease(context.currentScope);
    if (context.pragmas.autoWaitCursorDisabled) release->EmitIntrinsic(IntrinsicId::EnableAutoWaitCursor);
    code->Append(EmitDefaultExceptionHandler(release));
    if (result) code->Emit(IROpcode::Rval, result);
}

}  // namespace

Value DeclareParameter(const Value& name, const Value& type, const Value& defaultValue) {
    name->TakeTypeOf(type);
    DeclareLocal(name);

    // The miner has recorded the default value already.
    if (defaultValue && !ArgumentMatches(type->GetType(), defaultValue)) {
        ReportErrorAtCurrentLine(CompileError::DefaultValueMismatch);
    }
    return name;
}

Value DeclareByRefParameter(const Value& name, const Value& type) {
    name->SetType(type->GetType().ReferenceTo());
    return DeclareLocal(name);
}

Value ParameterNameMe() { return NewIdentifier(kMeName); }

void DeclareRoutineHeader(const Value& name, const Value& parameters, const Value& returnType, const Value& handles) {
    CompilerContext& context = CurrentCompilerContext();
    CountedString markedName = handles ? InsertHashMark(name->GetText()) : name->GetText();
    MethodDeclaration* routine = ForThisCompile(FindRoutine(CodeSymbol(markedName, parameters, returnType)));
    context.currentRoutine = routine;
    PushPragmaState();

    if (handles) CheckHandlesClause(name, routine);
    if (!routine) return ReportError(CompileError::UndeclaredName, name->Range());
    if (ClashesWithClassRoutine(*routine)) ReportError(CompileError::NameOfClass, name->Range());

    if (context.previousCode.Contains(routine->GetName())) {
        LexerSkipToEndOfMethod();
    } else if (!routine->GetType().IsNone()) {
        context.routineResult = DeclareTemporary(routine->GetType(), "result", name->Range(), Release::Never);
    }
}

// A routine that is taken over from an earlier compile is only its Label and Retrn.
Value DefineRoutine(const Value& scopeNumber, const Value& parameters, const Value& body) {
    CompilerContext& context = CurrentCompilerContext();
    Value code = NewCode();
    if (context.currentRoutine) {
        const CountedString& name = context.currentRoutine->GetName();
        code->EmitLabel(StringOperand(name));
        if (!context.previousCode.Contains(name)) {
            context.currentScope->SetName(name);
            EmitRoutineBody(scopeNumber->GetConstantValue().AsInteger(), parameters, body, code);
        }
        code->Emit(IROpcode::Retrn);
    }

    context.currentRoutine = nullptr;
    context.routineResult = nullptr;
    PopScope();
    PopPragmaState();
    return code;
}

// Lock value            the caller's reference, which outlives the locals
// result = value
// Jump return
Value TranslateReturn(const Value& value) {
    const Value& result = CurrentCompilerContext().routineResult;
    Value code = NewCode();
    if (value && result) {
        Value converted = Convert(value, result->GetType(), code);
        EmitLock(converted, code);
        code->EmitCopy(converted, result);
    } else if (value) {
        ReportError(CompileError::UnexpectedReturnValue, value->Range());
    }
    code->EmitJump(ReturnLabel);
    return code;
}

// The check comes last, so that its exception finds the frame ready for release.
Value EmitRoutineEntry(int32_t scopeNumber, std::span<const Value> parameters) {
    Value code = EmitFrameSetUp(scopeNumber, parameters);
    EmitEntryChecks(code);
    return code;
}

bool IsStringFunctionCode(const InstructionList* code) {
    if (!code || code->IsEmpty()) return false;
    const IRInstruction& first = *code->begin();
    return first.opcode == IROpcode::Label && !IsLocalLabel(first);
}

}  // namespace qz
