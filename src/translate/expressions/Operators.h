// The operators on numbers, Strings, Booleans and Colors. Operands that are objects go on to OperatorOverloading.h.
//
// Each routine takes over its operands' instructions and gives code whose result is a fresh temporary. An operand that
// is null, as "()" is, draws an error.
#pragma once

#include "frontend/model/SemBase.h"
#include "translate/expressions/OperatorCode.h"

namespace qz {

Value TranslateBinaryOperator(const Value& left, OperatorCode code, const Value& right);

// These are for Booleans alone. The right operand runs only when the left one leaves the result open.
Value TranslateAnd(const Value& left, const Value& right);
Value TranslateOr(const Value& left, const Value& right);
Value TranslateNot(const Value& operand);

// The only operator that is folded: a number constant gives a constant.
Value TranslateNegate(const Value& operand);

}  // namespace qz
