#include "translate/expressions/Objects.h"

#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

// A constructor is a Sub that bears the name of its class. Just one runs: that of the nearest class which accepts the
// arguments.
void EmitConstructorCall(const ClassDeclaration& made, const Value& object, const Value& arguments, const Value& code) {
    ArgumentList list = WithReceiver(object, arguments);
    bool isNeeded = static_cast<bool>(arguments);

    for (const ClassDeclaration* owner : made.Chain()) {
        std::optional<MethodList> candidates = owner->FindMethods(owner->GetName(), MethodFilter::Plain);
        if (!candidates || candidates->empty()) continue;

        if (const MethodDeclaration* constructor = ResolveOverload(candidates, list, NameUseMode::Statement)) {
            code->Append(EmitCall(*constructor, list));
            return;
        }
        isNeeded = true;
    }
    if (isNeeded) ReportErrorAtCurrentLine(CompileError::ArgumentMismatch);
}

}  // namespace

Value ConvertToOwnClass(const Value& value, const Value& code) {
    return IsObjectValue(value) ? ReadValue(value, code) : Convert(value, TypeKind::Object, code);
}

//     <release of the object of an earlier pass>
//     <the class's record>
//     Intrn NewObject(record), object
//     <the constructor's call>
Value TranslateNew(const Value& className, const Value& arguments, bool callConstructor) {
    CountedString name = className->GetText();
    Value object = DeclareTemporary(className->GetType(), Concatenate("New_", name));
    Value code = NewCode(object);
    ReleaseTemporary(object, code);

    Value record = HoistCode(EmitClassLookupCall(name), code);
    const ClassDeclaration* made = FindVisibleClass(name);
    if (!made) {
        ReportError(CompileError::UnknownClass, className->Range());
        return code;
    }
    if (made->isInterface) ReportError(CompileError::NewOfInterface, className->Range());

    code->EmitIntrinsic(IntrinsicId::NewObject, {record}, object);
    if (callConstructor) EmitConstructorCall(*made, object, arguments, code);
    return code;
}

// Either routine lets Nil through, gives an object of the class with a reference for the temporary, and raises on
// anything else.
Value TranslateCast(const ClassDeclaration& target, const Value& argument) {
    Value result = DeclareConverted(argument, DataType(target.GetName()));
    Value code = NewCode(result);
    if (argument->IsList()) ReportError(CompileError::TooManyArguments, argument->Range());

    ReleaseTemporary(result, code);
    Value object = ConvertToOwnClass(argument, code);
    Value record = HoistCode(EmitClassLookupCall(target), code);
    IntrinsicId cast = IsVariantType(object->GetType()) ? IntrinsicId::VariantTypecast : IntrinsicId::CheckCast;
    code->EmitIntrinsic(cast, {object, record}, result);
    return code;
}

Value TranslateIsA(const Value& value, const Value& className) {
    Value tested = RequireValue(value);
    CountedString name = className ? className->GetText() : "Object";
    Value result = DeclareTemporary(TypeKind::Boolean, Concatenate(tested->GetText(), "_IsA_", name));
    Value code = NewCode(result);

    Value object = Convert(tested, TypeKind::Object, code);
    Operand record = className ? HoistCode(EmitClassLookupCall(name), code)->GetOperand() : IntegerZero;
    code->EmitIntrinsic(IntrinsicId::ObjectIsA, {object, record}, result);
    return code;
}

Value TranslateIs(const Value& left, const Value& right) {
    Value first = RequireValue(left);
    Value second = RequireValue(right);
    Value result = DeclareTemporary(TypeKind::Boolean, Concatenate(first->GetText(), "_Is_", second->GetText()));
    Value code = NewCode(result);

    first = Convert(first, TypeKind::Object, code);
    second = Convert(second, TypeKind::Object, code);
    code->Emit(IROpcode::EQi, first, second, result);
    return code;
}

}  // namespace qz
