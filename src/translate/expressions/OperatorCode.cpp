/*
 * Keeps the facts about the operators in one constant table and turns them into IR. TraitsOf finds
 * an operator's row, and EmitComparison uses it to choose the opcode and the order of the
 * operands. DeclareOperationResult needs no row, since the code's own number holds the characters
 * for the name.
 */
#include "translate/expressions/OperatorCode.h"

#include <algorithm>
#include <climits>

#include "frontend/model/SymbolUtilities.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Expressions";
constexpr char kCompare[] = "Operator_Compare";

using enum OperatorGroup;
using enum IROpcode;

// NoOp stands where fixedKind rules that opcode out: Divide computes in Double, so it has no
// integer form.
constexpr OperatorTraits kOperators[] = {
    {OperatorCode::Add, Arithmetic, AddI, AddD, TypeKind::None, "Operator_Add"},
    {OperatorCode::Subtract, Arithmetic, SubI, SubD, TypeKind::None, "Operator_Subtract"},
    {OperatorCode::Multiply, Arithmetic, MulI, MulD, TypeKind::None, "Operator_Multiply"},
    {OperatorCode::Divide, Arithmetic, NoOp, DivD, TypeKind::Double, "Operator_Divide"},
    {OperatorCode::IntegerDivide, Arithmetic, DivI, NoOp, TypeKind::Integer, "Operator_IntegerDivide"},
    {OperatorCode::Modulo, Arithmetic, Mod, NoOp, TypeKind::Integer, "Operator_Modulo"},
    {OperatorCode::Equal, Equality, EQi, EQd, TypeKind::None, kCompare},
    {OperatorCode::NotEqual, Equality, NEi, NEd, TypeKind::None, kCompare},
    {OperatorCode::Less, Ordering, LTi, LTd, TypeKind::None, kCompare},
    {OperatorCode::LessOrEqual, Ordering, LEi, LEd, TypeKind::None, kCompare},
    {OperatorCode::Greater, ReversedOrdering, LTi, LTd, TypeKind::None, kCompare},
    {OperatorCode::GreaterOrEqual, ReversedOrdering, LEi, LEd, TypeKind::None, kCompare},
};

}  // namespace

// A code without a row fails Verify and falls back on the first row, so the reference is valid
// even then.
const OperatorTraits& TraitsOf(OperatorCode code) {
    const OperatorTraits* found = std::ranges::find(kOperators, code, &OperatorTraits::code);
    return Verify(found != std::end(kOperators), kUnit) ? *found : kOperators[0];
}

Value DeclareOperationResult(const DataType& type, const Value& left, OperatorCode code, const Value& right,
                             const SourceRange& range) {
    int32_t packed = static_cast<int32_t>(code);
    const char characters[] = {static_cast<char>(packed >> CHAR_BIT), static_cast<char>(packed), '\0'};
    // For ">=" the higher byte is '>' and both characters are used. For "+" it is zero, which
    // would end the text at once, so the mark starts one further on.
    std::string_view mark = characters[0] ? characters : characters + 1;
    return DeclareTemporary(type, left, mark, right, range);
}

void EmitComparison(OperatorCode comparison, const Value& x, const Value& y, const Value& result, const Value& code) {
    const OperatorTraits& traits = TraitsOf(comparison);
    // Only x is asked for its kind, so y must already match it.
    IROpcode opcode = traits.OpcodeFor(x->GetType().Kind());
    // With Integers, x >= y becomes LEi y, x.
    if (traits.IsReversed()) {
        code->Emit(opcode, y, x, result);
    } else {
        code->Emit(opcode, x, y, result);
    }
}

}  // namespace qz
