// The conversions that a class declares for itself, which are the last rule of the chain:
//
//     Function Operator_Convert() As T    in the source's class: its result is converted on to the target
//     Sub Operator_Convert(x As T)        in the target's class: it fills a new object, whose constructor is not run
//
// The target's class is asked only when the source's offers nothing.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

bool HasOperatorConvert(const DataType& target, const DataType& source);

// The value has been hoisted, and HasOperatorConvert holds for its type.
Value EmitOperatorConvert(const Value& value, const DataType& target, const Value& code);

}  // namespace qz
