// The twelve arithmetic and comparison operators, and what the translation knows of each.
#pragma once

#include <cstdint>

#include "frontend/model/SemBase.h"

namespace qz {

// The operator's characters, the first in the higher byte.
enum class OperatorCode : int32_t {
    Greater = '>',
    Less = '<',
    Equal = '=',
    GreaterOrEqual = '>' << 8 | '=',
    LessOrEqual = '<' << 8 | '=',
    NotEqual = '!' << 8 | '=',
    Add = '+',
    Subtract = '-',
    Multiply = '*',
    Divide = '/',
    IntegerDivide = '\\',
    Modulo = '%',
};

enum class OperatorGroup : uint8_t {
    Arithmetic,
    Equality,
    Ordering,
    ReversedOrdering,  // the IR has only "less" forms, so these exchange their operands
};

struct OperatorTraits {
    bool IsComparison() const { return group != OperatorGroup::Arithmetic; }
    bool IsReversed() const { return group == OperatorGroup::ReversedOrdering; }
    IROpcode OpcodeFor(TypeKind kind) const { return IsFloating(kind) ? floatingOpcode : integerOpcode; }

    OperatorCode code;
    OperatorGroup group;
    IROpcode integerOpcode;
    IROpcode floatingOpcode;
    TypeKind fixedKind;      // the kind that it always computes in, or None when the operands decide
    const char* methodName;  // by which a class gives it a meaning
};

const OperatorTraits& TraitsOf(OperatorCode code);

// The temporary that holds the result, named after the operation: "a>=b[#12]".
Value DeclareOperationResult(const DataType& type, const Value& left, OperatorCode code, const Value& right,
                             const SourceRange& range);

// result = x op y, for a comparison of two values that are both floating or both not.
void EmitComparison(OperatorCode comparison, const Value& x, const Value& y, const Value& result, const Value& code);

}  // namespace qz
