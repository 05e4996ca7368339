// The methods of one-dimensional arrays: Append, Insert, Remove, Pop and Sort.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

bool IsArrayMethodName(const CountedString& name);

// `array` is an array or a reference to one, and `name` an identifier that passes the test above. Only Pop's code
// has a result.
Value TranslateArrayMethod(const Value& array, const Value& name, const Value& arguments);

}  // namespace qz
