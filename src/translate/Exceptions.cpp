// A Catch covers the calls since the one before it. The first clause thus covers the routine's statements, each further
// clause the clause before it, and the default handler whatever is left. To pass an exception on is to raise it again.
#include "translate/Exceptions.h"

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Emitters.h"
#include "translate/Objects.h"
#include "translate/TypeConversions.h"

namespace qz {
namespace {

bool IsExceptionClass(const DataType& type) {
    for (const ClassDeclaration* candidate : SuperclassChain(ClassOf(type))) {
        if (candidate->GetName().EqualsIgnoringCase(kRuntimeExceptionClassName)) return true;
    }
    return false;
}

// Catch caught, done
// old = variable
// variable = caught
// Unlock old
//
// A raise overwrites what it finds. It cannot be given the variable itself, which holds an earlier exception when the
// clause has retried with GoTo.
void EmitCatchInto(const Value& variable, Operand done, const Value& code) {
    Value caught = DeclareTemporary(TypeKind::Object, "caught", variable->Range(), Release::Never);
    code->Emit(IROpcode::Catch, caught, NilOperand, done);
    Value old = EmitSetAside(variable, code);
    code->EmitCopy(caught, variable);
    code->EmitIntrinsic(IntrinsicId::UnlockObject, {old});
}

//           IfNEi <variable IsA type>, False, accepted
//           Reraise variable
// accepted:
void EmitClassFilter(const Value& variable, const Value& type, const Value& code) {
    Operand accepted = NewLabel();
    Value test = TranslateIsA(variable, type);
    code->Append(test);
    code->Emit(IROpcode::IfNEi, test, BooleanFalse, accepted);
    code->EmitIntrinsic(IntrinsicId::ReraiseException, {variable});
    code->EmitLabel(accepted);
}

}  // namespace

//       Catch, done          which the normal path jumps to
//       <filter>             when the clause names a class
//       <body>
// done:
Value TranslateExceptionHandler(const Value& body, const Value& name, const Value& type) {
    if (type && !IsExceptionClass(type->GetType())) ReportError(CompileError::NotAnExceptionClass, type->Range());

    Value code = NewCode();
    Operand done = NewLabel();
    if (Value variable = name ? LookupSymbol(name) : nullptr) {
        EmitCatchInto(variable, done, code);
        if (type) EmitClassFilter(variable, type, code);
    } else {
        code->Emit(IROpcode::Catch, NilOperand, NilOperand, done);
    }
    if (body) code->Append(body);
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
