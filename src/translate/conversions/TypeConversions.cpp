/*
 * Applies the implicit conversions and answers questions about them. Convert first gathers the
 * value's instructions and reads through a reference, then tries its rules in order, handing
 * Variants and Operator_Convert to their own units, which call back into this one.
 * HasBuiltInConversion repeats the built-in rules for types alone, so a rule added to one belongs
 * in the other too, unless it depends on a constant, as the one for Nil does.
 */
#include "translate/conversions/TypeConversions.h"

#include <algorithm>

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/ParserError.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Storage.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/OperatorConvert.h"
#include "translate/conversions/VariantConversions.h"

namespace qz {
namespace {

bool IsIntegral(TypeKind kind) { return kind == TypeKind::Integer || kind == TypeKind::Short; }
bool IsNumeric(TypeKind kind) { return IsIntegral(kind) || IsFloating(kind); }

bool NeedsDereference(const DataType& target, const DataType& source) {
    return source.IsReference() && !target.IsReference();
}

bool IsNumericPair(const DataType& target, const DataType& source) {
    return IsNumeric(target.Kind()) && IsNumeric(source.Kind());
}

// The routine that makes a String into one of the kinds that a Declare statement may take in its place.
IntrinsicId ExternalStringRoutine(TypeKind target) {
    switch (target) {
    case TypeKind::CString: return IntrinsicId::StringToCString;
    case TypeKind::PString: return IntrinsicId::StringToPString;
    case TypeKind::OSType: return IntrinsicId::StringToOSType;
    default: return IntrinsicId::None;
    }
}

bool IsExternalStringTarget(const DataType& target, const DataType& source) {
    return source.Kind() == TypeKind::String && ExternalStringRoutine(target.Kind()) != IntrinsicId::None;
}

// Only a built-in routine, such as Ubound, has a parameter that takes any array.
bool IsAnyArrayTarget(const DataType& target, const DataType& source) {
    return source.IsArray() && target.IsArray() && target.Dimensions() == 0 && target.BaseKind() == TypeKind::None;
}

bool IsObjectPair(const DataType& target, const DataType& source) {
    return target.Kind() == TypeKind::Object && source.Kind() == TypeKind::Object;
}

bool IsSubclassOf(const DataType& target, const DataType& source) {
    if (!IsObjectPair(target, source)) return false;
    CountedString wanted = target.ClassName();
    // A target without a class name is plain Object, which takes an object of any class.
    return wanted.IsEmpty() || IsOrInherits(ClassOf(source), wanted);
}

bool ImplementsInterface(const DataType& target, const DataType& source) {
    const ClassDeclaration* sourceClass = IsObjectPair(target, source) ? ClassOf(source) : nullptr;
    if (!sourceClass) return false;

    CountedString wanted = target.ClassName();
    // Only the names listed for the source's own class are compared; the superclasses are not
    // walked here.
    return std::ranges::any_of(sourceClass->InterfaceNames(),
                               [&](const CountedString& name) { return name.EqualsIgnoringCase(wanted); });
}

bool IsUpcast(const DataType& target, const DataType& source) {
    return IsSubclassOf(target, source) || ImplementsInterface(target, source);
}

// A variable must be of exactly the parameter's type, and so must a ByRef parameter that is passed on: the routine may
// store through the reference anything of its own type, such as an object of a sibling class where the caller keeps a
// subclass, or an array of other elements. (References alone compare by the referred kind, so compare what they refer
// to.)
bool FitsByRefParameter(const DataType& parameter, const DataType& argument) {
    return parameter.TargetType().Equals(argument.ValueType());
}

Value ConvertToExternalString(const Value& value, const DataType& target, const Value& code) {
    Value result = DeclareConverted(value, target);
    code->EmitIntrinsic(ExternalStringRoutine(target.Kind()), {value}, result);
    return result;
}

IROpcode NumericOpcode(TypeKind target, TypeKind source) {
    // Only a change between whole and floating numbers needs an opcode of its own. Short to
    // Integer or Single to Double is a Store, Short to Double is ItoD, and Single to Integer is
    // DtoI.
    if (IsFloating(target) == IsFloating(source)) return IROpcode::Store;
    return IsFloating(target) ? IROpcode::ItoD : IROpcode::DtoI;
}

Value ReportMismatch(const Value& value) {
    // Giving the value back lets the caller carry on after the error, but with a value that still
    // has the wrong type.
    ReportError(CompileError::TypeMismatch, value->Range());
    return value;
}

}  // namespace

Value Convert(const Value& expression, const DataType& target, const Value& code) {
    // An expression without a type, such as the call of a Sub, has no result to convert. It is
    // turned away before its instructions are moved into `code`.
    if (expression->GetType().IsNone()) return ReportMismatch(expression);

    Value value = HoistCode(expression, code);
    // From here on the rules see the referred value, unless the target is itself a reference.
    if (NeedsDereference(target, value->GetType())) value = EmitDereference(value, code);

    DataType source = value->GetType();
    // This comes first so that equal types cost nothing; a Variant wanted as a Variant is not
    // unboxed and boxed again.
    if (source.Equals(target)) return value;
    if (IsNumericPair(target, source)) return ConvertNumeric(value, target, code);
    if (IsExternalStringTarget(target, source)) return ConvertToExternalString(value, target, code);
    if (IsAnyArrayTarget(target, source)) return value;
    // The Variant rules must stand before those for objects. A Variant is of kind Object itself,
    // so IsUpcast would pass it on as a plain Object with its content still inside, and Nil would
    // reach a Variant without being boxed.
    if (IsVariantType(source)) return ConvertFromVariant(value, target, code);
    if (IsVariantType(target)) return ConvertToVariant(value, code);
    // Nil has the type of plain Object, which is no subclass of a named class, so it needs a rule
    // beside the upcast.
    if (IsNilToObject(value, target) || IsUpcast(target, source)) return value;
    if (HasOperatorConvert(target, source)) return EmitOperatorConvert(value, target, code);
    return ReportMismatch(value);
}

// Once a reference has been read through, the types are equal and Convert stops at its first rule.
Value ReadValue(const Value& value, const Value& code) { return Convert(value, value->GetType().ValueType(), code); }

bool HasBuiltInConversion(const DataType& target, const DataType& given) {
    // A routine may write through a ByRef parameter, so none of the rules below may apply to it.
    if (target.IsReference()) return FitsByRefParameter(target, given);

    DataType source = given.ValueType();
    // The order does not matter here, as it does in Convert, because only a yes or no is wanted.
    return source.Equals(target) || IsAnyArrayTarget(target, source) || IsNumericPair(target, source) ||
           IsExternalStringTarget(target, source) || IsVariantType(source) || IsVariantType(target) ||
           IsUpcast(target, source);
}

bool CanConvert(const DataType& target, const DataType& source) {
    // The search by class expects a source that is no reference, hence ValueType.
    return HasBuiltInConversion(target, source) || HasOperatorConvert(target, source.ValueType());
}

bool NeedsConversion(const DataType& target, const DataType& source) {
    // A ByRef target counts as free of cost, since its argument is passed without conversion or
    // not at all.
    return !target.IsReference() && target.Differs(source.ValueType());
}

DataType BinaryResultType(const DataType& left, const DataType& right) {
    TypeKind a = left.ValueKind();
    TypeKind b = right.ValueKind();
    // Arithmetic has just two widths: two Shorts give an Integer, and an Integer with a Single
    // gives a Double.
    if (IsIntegral(a) && IsIntegral(b)) return TypeKind::Integer;
    if (IsNumeric(a) && IsNumeric(b)) return TypeKind::Double;

    bool combinesWithItself =
        a == TypeKind::Boolean || a == TypeKind::String || a == TypeKind::Color || a == TypeKind::Object;
    // The other kinds must match exactly: two Colors give Color, a String with an Integer gives
    // None. Two objects give plain Object, whatever their classes.
    return a == b && combinesWithItself ? a : TypeKind::None;
}

bool IsVariantType(const DataType& type) {
    return type.ValueKind() == TypeKind::Object && type.ClassName().EqualsIgnoringCase(kVariantClassName);
}

bool IsNilToObject(const Value& value, const DataType& target) {
    // Nil is a constant of plain Object type whose number is 0. IsConstant is tested before the
    // constant is read.
    return target.Kind() == TypeKind::Object && value->IsConstant() && value->GetType().Equals(TypeKind::Object) &&
           value->GetConstantValue().AsInteger() == 0;
}

// A constant is folded only into a Double or an Integer. A Single always gets a temporary of its own size, as an
// argument is pushed by the type of its value.
Value ConvertNumeric(const Value& value, const DataType& target, const Value& code) {
    TypeKind source = value->GetType().Kind();
    if (Operand operand = value->GetOperand(); operand->isConstant) {
        const ConstantValue& constant = operand->value;
        // The Integer constant 3 becomes the Double constant 3.0 without an instruction. Wanted as
        // a Single, it falls through to ItoD and a temporary.
        if (IsIntegral(source) && target.Kind() == TypeKind::Double) return NewDoubleConstant(constant.AsInteger());
        if (IsFloating(source) && IsIntegral(target.Kind())) {
            // A Single constant is kept in its own form, so it must be read by the accessor that
            // matches its kind.
            double number = source == TypeKind::Single ? constant.AsSingle() : constant.AsDouble();
            return NewIntegerConstant(TruncateToInteger(number));
        }
    }

    Value result = DeclareConverted(value, target);
    code->Emit(NumericOpcode(target.Kind(), source), value, NilOperand, result);
    return result;
}

Value DeclareConverted(const Value& value, const DataType& type) {
    // The temporary is named after its value: converting `x` declares `x~`.
    return DeclareTemporary(type, Concatenate(value->GetText(), "~"));
}

}  // namespace qz
