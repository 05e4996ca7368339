// Declaring, resizing and subscripting arrays.
//
// An array variable points to a run-time array, and goes on pointing to the same one: whole arrays are never assigned,
// and ReDim exchanges the contents. Subscripts and bounds come as one value or a list.
#pragma once

#include <span>

#include "frontend/model/SemBase.h"

namespace qz {

// Dim name(bounds) As type. Declares the variable, and gives the code that creates its array.
Value TranslateDimWithBounds(const Value& name, std::span<const Value> bounds, const Value& type);

// The parameter name() As type. Gives `name`, with its type set.
Value DeclareArrayParameter(const Value& name, const Value& type);

// The bounds may be null.
Value TranslateReDim(const Value& array, const Value& bounds);

// Code whose result is a reference to the element. That address holds only until script code next runs.
Value TranslateArrayElement(const Value& array, const Value& subscripts);

// array(subscripts) = value. The value runs before the subscripts.
void EmitArrayElementStore(const Value& array, const Value& subscripts, const Value& value, const Value& code);

// `array` is an array or a reference to one.
DataType ElementType(const Value& array);

// The upper bound of a hoisted array's first dimension, in a fresh temporary.
Value EmitUbound(const Value& array, const Value& code);

// Declares a temporary for the address of one of the array's elements.
Value DeclareElementReference(const Value& array, const SourceRange& range = CurrentLineRange());

}  // namespace qz
