// Implicit conversions. Wherever a value of some type is wanted, it passes through Convert, which tries a fixed chain
// of rules and applies the first that fits. CanConvert asks the same chain about types alone.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Moves the value's instructions into `code`, adds those of the conversion, and gives the symbol or constant that holds
// the result. An object that is accepted as it is keeps its own type. When no rule fits, the mismatch is reported and
// the unconverted value comes back. The value must not be null.
Value Convert(const Value& value, const DataType& target, const Value& code);

// Converts the value to its own type: its instructions move into `code`, and a reference is read through.
Value ReadValue(const Value& value, const Value& code);

// Emits and reports nothing. It knows no constants, so a caller tests IsNilToObject first. A reference target stands
// for a ByRef parameter.
bool CanConvert(const DataType& target, const DataType& source);

// The same, leaving Operator_Convert aside.
bool HasBuiltInConversion(const DataType& target, const DataType& source);

// Whether the types differ, references aside: all that overload resolution knows of a conversion's cost.
bool NeedsConversion(const DataType& target, const DataType& source);

// The type in which a binary operator works on such operands, or None.
DataType BinaryResultType(const DataType& left, const DataType& right);

// True of a reference to a Variant too.
bool IsVariantType(const DataType& type);

// Whether the value is the constant Nil and the target an Object of any class.
bool IsNilToObject(const Value& value, const DataType& target);

// Between two different kinds of number. The value has been hoisted.
Value ConvertNumeric(const Value& value, const DataType& target, const Value& code);

// Declares the temporary that takes the value once it is converted.
Value DeclareConverted(const Value& value, const DataType& type);

}  // namespace qz
