// From names, types and values to the classes that the miner has declared. Nothing here emits or reports.
#pragma once

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/SemBase.h"

namespace qz {

// The class or interface of this name, as seen from the open module, or null.
ClassDeclaration* FindVisibleClass(const CountedString& name);

// The same for the class of an Object, or of a reference to one. Null for every other type, plain Object included.
ClassDeclaration* ClassOf(const DataType& type);

// Whether the class or one of its superclasses bears the name. False for null.
bool IsOrInherits(const ClassDeclaration* declaration, const CountedString& name);

// Whether the value is an object or a reference to one. A Variant and Nil are; an array of objects is not.
bool IsObjectValue(const Value& value);

}  // namespace qz
