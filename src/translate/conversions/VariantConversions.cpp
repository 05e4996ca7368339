/*
 * Emits the run-time calls that put a value into a Variant and take it out again. One table pairs
 * each kind with its two routines. Both directions declare the result before they look up the
 * kind, so that after a reported error the caller still has a value of the type it asked for.
 */
#include "translate/conversions/VariantConversions.h"

#include <algorithm>

#include "frontend/model/ParserError.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Storage.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Objects.h"

namespace qz {
namespace {

struct Boxing {
    TypeKind kind;
    IntrinsicId box;
    IntrinsicId unbox;
};

// Single and Double share their routines, so a Variant made from a Single holds a Double.
constexpr Boxing kBoxings[] = {
    {TypeKind::Boolean, IntrinsicId::BooleanToVariant, IntrinsicId::VariantToBoolean},
    {TypeKind::Integer, IntrinsicId::IntToVariant, IntrinsicId::VariantToInt},
    {TypeKind::Single, IntrinsicId::DoubleToVariant, IntrinsicId::VariantToDouble},
    {TypeKind::Double, IntrinsicId::DoubleToVariant, IntrinsicId::VariantToDouble},
    {TypeKind::String, IntrinsicId::StringToVariant, IntrinsicId::VariantToString},
    {TypeKind::Color, IntrinsicId::ColorToVariant, IntrinsicId::VariantToColor},
    {TypeKind::Object, IntrinsicId::ObjectToVariant, IntrinsicId::VariantToObject},
};

// Null, after a report, for a kind that no Variant can hold.
const Boxing* RequireBoxing(TypeKind kind) {
    // Convert sends values here as soon as one side is a Variant, without looking at the other
    // side's kind, so a kind that has no row is refused only at this point.
    const Boxing* row = std::ranges::find(kBoxings, kind, &Boxing::kind);
    if (row != std::end(kBoxings)) return row;
    ReportErrorAtCurrentLine(CompileError::TypeMismatch);
    return nullptr;
}

}  // namespace

//     <clear result>
//     result = variantTo... value
//     <cast result>                  when a class is named
Value ConvertFromVariant(const Value& value, const DataType& target, const Value& code) {
    Value result = DeclareConverted(value, target);
    const Boxing* boxing = RequireBoxing(target.Kind());
    if (!boxing) return result;

    // In a loop the temporary may still hold the string or object of the previous pass, which the
    // new value would overwrite without a release.
    ReleaseTemporary(result, code);
    code->EmitIntrinsic(boxing->unbox, {value}, result);
    // Numbers, strings and plain Object name no class and are finished here.
    if (target.ClassName().IsEmpty()) return result;

    // The unboxing yields just some object, so a named class needs the cast on top. A name that
    // leads to no class is a mismatch.
    if (ClassDeclaration* targetClass = ClassOf(target)) return HoistCode(TranslateCast(*targetClass, result), code);
    ReportErrorAtCurrentLine(CompileError::TypeMismatch);
    return result;
}

//     <clear result>
//     result = ...ToVariant value
Value ConvertToVariant(const Value& value, const Value& code) {
    TypeKind kind = value->GetType().Kind();
    // The box has the Variant's class as its type, so later conversions recognise it through
    // IsVariantType.
    Value result = DeclareConverted(value, DataType(kVariantClassName));
    const Boxing* boxing = RequireBoxing(kind);
    if (!boxing) return result;

    // The routine reads eight bytes, and a Single would be pushed as four.
    Value argument = kind == TypeKind::Single ? ConvertNumeric(value, TypeKind::Double, code) : value;
    ReleaseTemporary(result, code);
    code->EmitIntrinsic(boxing->box, {argument}, result);
    return result;
}

}  // namespace qz
