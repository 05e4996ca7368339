// Stores, and the two forms of the assignment statement.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Converts the value and writes it into the target, keeping the reference counts. The target is a symbol: a variable,
// or a reference to the location.
void EmitStore(const Value& target, const Value& value, const Value& code);

// name = value, and name(arguments) = value. The arguments may be null, and a null value is reported.
Value TranslateAssignment(const Value& name, const Value& arguments, const Value& value);

// object.name = value, and object.name(arguments) = value. The object may be null too.
Value TranslateMemberAssignment(const Value& object, const Value& name, const Value& arguments, const Value& value);

}  // namespace qz
