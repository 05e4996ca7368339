// What the host reads out of a declaration text: the name, and how each value crosses a call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::standin {

// A Color crosses as an Integer does, and Address is what a ByRef parameter passes.
enum class ValueType { None, Boolean, Integer, Single, Double, String, Object, Address };

struct Signature {
    std::string name;
    std::vector<ValueType> parameters;
    ValueType result = ValueType::None;
};

// A name that is not one of the language's own types is taken for a class.
ValueType TypeNamed(std::string_view name);

// Reads "[Private] [Sub | Function] Name[(parameters)] [As Type]". A property's declaration has this form as well.
// It does not judge the text: that is the business of the compiler that is given it.
Signature ParseDeclaration(std::string_view declaration);

// For a plug-in's methods and events, whose declarations do not name the instance that they are called with.
Signature WithInstance(Signature signature);

// Both accessors are called with the instance and the property's `param` word first.
Signature GetterSignature(ValueType type);
Signature SetterSignature(ValueType type);

bool SameName(std::string_view a, std::string_view b);

}  // namespace qz::standin
