// A Catch covers the calls since the one before it. The first clause thus covers the routine's statements, each further
// clause the clause before it, and the default handler whatever is left. To pass an exception on is to raise it again.
#include "translate/routines/Exceptions.h"

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Objects.h"

namespace qz {
namespace {

bool IsExceptionClass(const DataType& type) { return IsOrInherits(ClassOf(type), kRuntimeExceptionClassName); }

// Hands the reference that `source` holds over to `variable`.
//
//     old = variable
//     variable = source
//     source = Nil
//     Unlock old
void EmitMove(const Value& source, const Value& variable, const Value& code) {
    Value old = EmitSetAside(variable, code);
    code->EmitCopy(source, variable);
    code->EmitCopy(IntegerZero, source);
    code->EmitIntrinsic(IntrinsicId::UnlockObject, {old});
}

// A raise overwrites what it finds. It cannot be given the variable itself, which holds an earlier exception when the
// clause has retried with GoTo.
void EmitCatchInto(const Value& variable, Operand done, const Value& code) {
    Value caught = DeclareTemporary(TypeKind::Object, "caught", variable->Range(), Release::Never);
    code->Emit(IROpcode::Catch, caught, NilOperand, done);
    EmitMove(caught, variable, code);
}

// Later clauses and Finally see the variable too, so it never holds an exception of another class.
//
//           Catch offered, done
//           IfNEi <offered IsA type>, False, accepted
//           Reraise offered
// accepted: variable = offered
void EmitCatchOfClass(const Value& variable, const Value& type, Operand done, const Value& code) {
    Value offered = DeclareTemporary(variable->GetType(), "offered", variable->Range());
    EmitCatchInto(offered, done, code);

    Operand accepted = NewLabel();
    Value test = HoistCode(TranslateIsA(offered, type), code);
    code->Emit(IROpcode::IfNEi, test, BooleanFalse, accepted);
    code->EmitIntrinsic(IntrinsicId::ReraiseException, {offered});
    code->EmitLabel(accepted);
    EmitMove(offered, variable, code);
}

}  // namespace

//       Catch, done          which the normal path jumps to
//       <body>
// done:
Value TranslateExceptionHandler(const Value& body, const Value& name, const Value& type) {
    if (type && !IsExceptionClass(type->GetType())) ReportError(CompileError::NotAnExceptionClass, type->Range());

    Value code = NewCode();
    Operand done = NewLabel();
    Value variable = name ? LookupSymbol(name) : nullptr;
    if (!variable) {
        code->Emit(IROpcode::Catch, NilOperand, NilOperand, done);
    } else if (type) {
        EmitCatchOfClass(variable, type, done, code);
    } else {
        EmitCatchInto(variable, done, code);
    }
    AppendValues(code, body);
    code->EmitLabel(done);
    return code;
}

Value TranslateRaise(const Value& expression) {
    Value code = NewCode();
    Value exception = Convert(RequireValue(expression), DataType(kRuntimeExceptionClassName), code);
    code->EmitIntrinsic(IntrinsicId::RaiseException, {exception});
    return code;
}

//       exception = Nil
//       Catch exception
//       <release>
//       IfEQi exception, Nil, done
//       Reraise exception          no Catch follows, so it is the caller's call that will land in a handler
//       Unlock exception
// done:
Value EmitDefaultExceptionHandler(const Value& releaseCode) {
    Value code = NewCode();
    Value exception = DeclareTemporary(TypeKind::Object, "default_exception");
    code->EmitCopy(IntegerZero, exception);
    code->Emit(IROpcode::Catch, exception);
    code->Append(releaseCode);

    Operand done = NewLabel();
    code->Emit(IROpcode::IfEQi, exception, IntegerZero, done);
    code->EmitIntrinsic(IntrinsicId::ReraiseException, {exception});
    EmitUnlock(exception, code);
    code->EmitLabel(done);
    return code;
}

}  // namespace qz
