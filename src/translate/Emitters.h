// The small pieces that every part of the translation uses.
//
// Strings, Objects and arrays are counted: every variable, field, element and temporary of those kinds owns one
// reference to what it holds, or holds 0. Giving back a reference to an Object or an array can run a destructor, which
// is script code: it may read or write any variable, resize any array, or raise. So a location is always written
// first, and its old value released afterwards.
#pragma once

#include "frontend/model/ParserError.h"
#include "frontend/model/SemBase.h"

namespace qz {

class ClassDeclaration;

// "()", and a Super that was refused, reach an action as null. Gives empty code in place of null, and reports `error`
// at the current line unless the compile has failed already. Any other value comes back itself.
Value RequireValue(const Value& value, CompileError error = CompileError::TypeMismatch);

// The class of an Object, or of a reference to one, as seen from the open module. Null for every other type, plain
// Object included.
ClassDeclaration* ClassOf(const DataType& type);

constexpr bool ReleaseMayRunScript(TypeKind kind) { return kind == TypeKind::Object || kind == TypeKind::Array; }
constexpr bool IsCounted(TypeKind kind) { return kind == TypeKind::String || ReleaseMayRunScript(kind); }

// Adds or gives back one reference to what the value holds, and leaves the value as it is. Nothing is emitted for a
// kind that is not counted.
void EmitLock(const Value& value, const Value& code);
void EmitUnlock(const Value& value, const Value& code);

// Leaves 0 in a variable of a counted kind, and gives back the reference that it held. Nothing for the other kinds.
void EmitClear(const Value& variable, const Value& code);

// Copies what a variable holds, or a reference refers to, into a fresh temporary that no scope releases. There it waits
// for its release while its location is overwritten.
Value EmitSetAside(const Value& location, const Value& code);

// Reads or writes the location that a reference refers to, and counts nothing.
void EmitPeek(const Value& reference, const Value& result, const Value& code);
void EmitPoke(const Value& value, const Value& reference, const Value& code);

// The routine that gives back a reference of a counted kind.
IntrinsicId UnlockIntrinsic(TypeKind kind);

}  // namespace qz
