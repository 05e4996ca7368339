// Boxing and unboxing. A Variant is an object that holds one value, and only the run time can tell whether that value
// reads as the wanted kind. Both take a value that has been hoisted and is no reference.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

Value ConvertFromVariant(const Value& value, const DataType& target, const Value& code);
Value ConvertToVariant(const Value& value, const Value& code);

}  // namespace qz
