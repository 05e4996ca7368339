// Operators with an object for an operand. A class gives them a meaning by methods of fixed names, such as
// Operator_Add. Without one, comparisons go by the objects' addresses and arithmetic is an error.
#pragma once

#include "frontend/model/SemBase.h"
#include "translate/expressions/OperatorCode.h"

namespace qz {

// Neither operand is null, and at least one is an object or a reference to one.
Value TranslateOverloadedOperator(const Value& left, OperatorCode code, const Value& right);

// Calls Operator_Negate.
Value TranslateObjectNegate(const Value& operand);

}  // namespace qz
