// What all code that reaches into an object shares: visibility, class records, the test for Nil, and field addresses.
#pragma once

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/SemBase.h"

namespace qz {

// The parameter through which a method receives its object.
inline constexpr char kSelfName[] = "self";

// The name of a parameter that is written as Me.
inline constexpr char kMeName[] = "me";

// Whether the code being translated may use a member of this visibility through this class. Reports nothing.
bool FindClassMember(const ClassDeclaration& through, Visibility visibility);

// Code whose result is the class's run-time record. An unknown name is reported, and gives code without a result.
Value EmitClassLookupCall(const CountedString& className);
Value EmitClassLookupCall(const ClassDeclaration& declaration);

// The routine that such code calls. Every class has one.
const MethodDeclaration* FindLookupRoutine(const ClassDeclaration& declaration);

// Code that evaluates the object and raises NilObjectException when it is Nil. Its result is the pointer that was
// tested: reading through a reference can run a destructor, after which the address may not be used again. A Variant,
// and any object while the checks are turned off, comes back itself.
Value EmitNilObjectCheck(const Value& object);

// Code whose result is a reference to the field. The test for Nil is the caller's.
Value EmitFieldRead(const Value& object, const PropertyDeclaration& field);

// Null when the class has no method of that name and signature.
const MethodDeclaration* FindImplementingMethod(const MethodDeclaration& interfaceMethod,
                                                const ClassDeclaration& declaration);

// The event that a handler of this name in the class is bound to: the nearest that a superclass declares. Null when
// there is none, or when a nearer superclass handles it already.
const MethodDeclaration* FindHandledEvent(const ClassDeclaration& declaration, const CountedString& name);

// Makes "self" the first symbol of a method's scope. Outside a class it does nothing.
void DeclareSelfLocal();

}  // namespace qz
