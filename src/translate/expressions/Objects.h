// Making objects, and asking what they are: New, casts, IsA and Is.
#pragma once

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/SemBase.h"

namespace qz {

// The value as an object of its own class, read through if it is a reference. Any other value draws an error.
Value ConvertToOwnClass(const Value& value, const Value& code);

// `className` is an identifier that has the class as its type. Without the constructor there are no arguments.
Value TranslateNew(const Value& className, const Value& arguments, bool callConstructor);

// "Class(argument)", which is checked at run time.
Value TranslateCast(const ClassDeclaration& target, const Value& argument);

// A null `className` stands for Object.
Value TranslateIsA(const Value& value, const Value& className);
Value TranslateIs(const Value& left, const Value& right);

}  // namespace qz
