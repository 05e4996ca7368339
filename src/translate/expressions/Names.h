// What a name without a dot in front of it stands for, and the keywords that can stand in its place.
#pragma once

#include "frontend/model/SemBase.h"
#include "translate/routines/Overloads.h"

namespace qz {

// Gives a symbol, a constant or code; or the identifier itself when it names the current class or a superclass, which
// only a following dot can use. `arguments` is null, one value or a list.
Value TranslateIdentifier(const Value& identifier, const Value& arguments, NameUseMode use);

// The element when there are subscripts, and otherwise the value as it is.
Value ValueOrArrayElement(const Value& value, const Value& subscripts);

// The symbol of the current object. Me prefers a parameter of that name. After an error, an identifier without a type.
Value TranslateSelf();
Value TranslateMe();

// The superclass's name as an identifier, or null after an error.
Value TranslateSuper();

// "Class name": the class's run-time record.
Value TranslateClassReference(const Value& className);

}  // namespace qz
