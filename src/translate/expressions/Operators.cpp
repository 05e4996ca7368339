/*
 * Translates unary and binary operators into IR that leaves its answer in a temporary, except that
 * a negated constant becomes another constant. A binary operator first hands objects over to
 * overloading, then settles the kind to compute in, and by that kind goes to the String or the
 * scalar routine. And and Or share one routine built on jumps, told apart by the truth value that
 * decides them early. Operands pass through RequireValue before their types are looked at, and
 * unsuitable ones are reported as errors.
 */
#include "translate/expressions/Operators.h"

#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/OperatorOverloading.h"

namespace qz {
namespace {

// The operands of a binary operator, both present, and the text that they cover.
struct Operands {
    Operands(const Value& first, const Value& second)
        : left(RequireValue(first)),
          right(RequireValue(second)),
          range(SourceRange::Union(left->Range(), right->Range())) {}

    // left and right must stay declared before range, because members are initialised in this
    // order and range is computed from them.
    Value left;
    Value right;
    SourceRange range;
};

//     Intrn AddString(left, right), result
// or
//     Intrn StringCompare(left, right), order
//     <comparison> order, 0, result
void EmitStringOperation(const OperatorTraits& traits, const Operands& operands, const Value& result,
                         const Value& code) {
    // The left operand is converted first for each operator, even ">", as only the final
    // comparison exchanges its operands.
    Value left = Convert(operands.left, TypeKind::String, code);
    Value right = Convert(operands.right, TypeKind::String, code);

    if (traits.code == OperatorCode::Add) {
        code->EmitIntrinsic(IntrinsicId::AddString, {left, right}, result);
    } else if (traits.IsComparison()) {
        // The comparison with zero reads the sign of the order: for "a > b" EmitComparison gives
        // LTi 0, order, which holds when the order is positive.
        Value order = DeclareTemporary(TypeKind::Integer, "comparison result");
        code->EmitIntrinsic(IntrinsicId::StringCompare, {left, right}, order);
        EmitComparison(traits.code, order, NewIntegerConstant(0), result, code);
    } else {
        // Subtract and Multiply end here. Divide, IntegerDivide and Modulo have a fixed kind, so
        // they do not arrive as String operations.
        ReportError(CompileError::UndefinedOperator, operands.range);
    }
}

// "a > b" is "b < a" in every respect, so b runs first.
void EmitScalarOperation(const OperatorTraits& traits, TypeKind kind, const Operands& operands, const Value& result,
                         const Value& code) {
    // Kinds that are not numbers, such as Boolean, can only be tested for equality, and OpcodeFor
    // gives them the integer opcode.
    bool isDefined = kind == TypeKind::Integer || IsFloating(kind) || traits.group == OperatorGroup::Equality;
    if (!isDefined) ReportErrorAtCurrentLine(CompileError::UndefinedOperator);

    // The operands are exchanged here and the opcode emitted directly. Going through
    // EmitComparison would exchange them a second time. For Integers, "a > b" becomes LTi b, a.
    Value first = Convert(traits.IsReversed() ? operands.right : operands.left, kind, code);
    Value second = Convert(traits.IsReversed() ? operands.left : operands.right, kind, code);
    // After the error above the operands are still converted, but no operation is emitted for
    // them.
    if (isDefined) code->Emit(traits.OpcodeFor(kind), first, second, result);
}

//          <left>
//          IfEQi left, False, decided        IfNEi for Or
//          <right>
//          IfEQi right, False, decided
//          Store True, result                False for Or
//          Jump done
// decided: Store False, result               True for Or
// done:
Value TranslateShortCircuit(const Operands& operands, const char* symbol, bool decidingValue) {
    Operand decided = NewLabel();
    Operand done = NewLabel();
    Value result = DeclareTemporary(TypeKind::Boolean, operands.left, symbol, operands.right, operands.range);
    Value code = NewCode(result, operands.range);

    // The right operand is converted only after the left one's jump has been emitted, so that its
    // instructions lie behind the jump and are skipped when the left one decides. For Or with a
    // True left operand, IfNEi True, False jumps to decided, which stores True.
    for (const Value& operand : {operands.left, operands.right}) {
        Value truth = Convert(operand, TypeKind::Boolean, code);
        code->Emit(decidingValue ? IROpcode::IfNEi : IROpcode::IfEQi, truth, BooleanFalse, decided);
    }
    // Reached only when neither operand has jumped, so the result is the opposite of the deciding
    // value.
    code->EmitCopy(decidingValue ? BooleanFalse : BooleanTrue, result);
    code->EmitJump(done);
    code->EmitLabel(decided);
    code->EmitCopy(decidingValue ? BooleanTrue : BooleanFalse, result);
    code->EmitLabel(done);
    return code;
}

// Works on the constant at compile time and emits no instructions. Constants of other kinds, such
// as Strings, are refused.
Value NegateConstant(const Value& constant) {
    ConstantValue value = constant->GetConstantValue();
    switch (constant->GetType().Kind()) {
    // Unsigned, so that the lowest Integer wraps to itself.
    case TypeKind::Integer: return NewIntegerConstant(0u - static_cast<uint32_t>(value.AsInteger()));
    // A negated Single comes back as a Double constant.
    case TypeKind::Single: return NewDoubleConstant(-value.AsSingle());
    case TypeKind::Double: return NewDoubleConstant(-value.AsDouble());
    default: return Refuse(CompileError::UndefinedOperator);
    }
}

}  // namespace

Value TranslateBinaryOperator(const Value& left, OperatorCode operatorCode, const Value& right) {
    Operands operands(left, right);
    // This must come before BinaryResultType, so that a class's operator method gets its chance
    // whatever the other operand is.
    if (IsObjectValue(operands.left) || IsObjectValue(operands.right)) {
        return TranslateOverloadedOperator(operands.left, operatorCode, operands.right);
    }

    TypeKind kind = BinaryResultType(operands.left->GetType(), operands.right->GetType()).Kind();
    if (kind == TypeKind::None) return Refuse(CompileError::TypeMismatch, operands.range);

    const OperatorTraits& traits = TraitsOf(operatorCode);
    // Replaces the kind only after the mismatch test, so operands without a common kind are still
    // refused. 7 / 2 is thus computed in Double and gives 3.5, though both operands are Integers.
    if (traits.fixedKind != TypeKind::None) kind = traits.fixedKind;

    // For a comparison the result is Boolean, while kind goes on describing the operands.
    // Comparing two Strings therefore still takes the String branch below.
    Value result = DeclareOperationResult(traits.IsComparison() ? TypeKind::Boolean : kind, operands.left, operatorCode,
                                          operands.right, operands.range);
    Value code = NewCode(result, operands.range);
    // When the code runs again, as in a loop, the temporary may still hold the String of the pass
    // before, which has to be given back before it is overwritten.
    ReleaseTemporary(result, code);

    if (kind == TypeKind::String) {
        EmitStringOperation(traits, operands, result, code);
    } else {
        EmitScalarOperation(traits, kind, operands, result, code);
    }
    return code;
}

// False settles an And and True an Or, which is what the last argument says.
Value TranslateAnd(const Value& left, const Value& right) { return TranslateShortCircuit({left, right}, "&&", false); }

Value TranslateOr(const Value& left, const Value& right) { return TranslateShortCircuit({left, right}, "||", true); }

Value TranslateNot(const Value& operand) {
    Value value = RequireValue(operand);
    Value result = DeclareTemporary(TypeKind::Boolean, Concatenate("!", value->GetText()));
    Value code = NewCode(result);
    Value truth = Convert(value, TypeKind::Boolean, code);
    // Comparing with False inverts the value: True gives False, and False gives True.
    code->Emit(IROpcode::EQi, truth, BooleanFalse, result);
    return code;
}

// The order of the tests matters: objects go to their class's method, constants are folded without
// a temporary, and an operand without a type is refused before a temporary would be declared with
// it.
Value TranslateNegate(const Value& operand) {
    Value value = RequireValue(operand);
    if (IsObjectValue(value)) return TranslateObjectNegate(value);
    if (value->IsConstant()) return NegateConstant(value);
    if (value->GetType().IsNone()) return Refuse(CompileError::UndefinedOperator);

    // BaseKind makes the temporary a plain value even when the operand is a reference, which
    // ReadValue then reads through.
    Value result = DeclareTemporary(value->GetType().BaseKind(), Concatenate("-", value->GetText()));
    Value code = NewCode(result);
    Value number = ReadValue(value, code);
    TypeKind kind = number->GetType().Kind();
    // Tested on the value that was read, so a reference to a number is accepted like the number
    // itself. For other kinds the error is reported and the result is not written.
    if (kind == TypeKind::Integer || IsFloating(kind)) {
        code->Emit(IsFloating(kind) ? IROpcode::NegD : IROpcode::NegI, number, NilOperand, result);
    } else {
        ReportErrorAtCurrentLine(CompileError::UndefinedOperator);
    }
    return code;
}

}  // namespace qz
