// Reading, writing and counting what a variable, a field or an element holds.
//
// Strings, Objects and arrays are counted: every variable, field, element and temporary of those kinds owns one
// reference to what it holds, or holds 0. Giving back a reference to an Object or an array can run a destructor, which
// is script code: it may read or write any variable, resize any array, or raise. So a location is always written
// first, and its old value released afterwards.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

constexpr bool IsCounted(TypeKind kind) {
    return kind == TypeKind::String || kind == TypeKind::Object || kind == TypeKind::Array;
}

// Adds or gives back one reference to what the value holds, and leaves the value as it is. Nothing is emitted for a
// kind that is not counted.
void EmitLock(const Value& value, const Value& code);
void EmitUnlock(const Value& value, const Value& code);

// Leaves 0 in a variable of a counted kind, and gives back the reference that it held. Nothing for the other kinds.
// The old value waits in `scratch`, or else in a fresh temporary.
void EmitClear(const Value& variable, const Value& code, const Value& scratch = nullptr);

// Clears a String or Object temporary that is about to be filled, as it may hold the value of an earlier pass. Nothing
// for other kinds and for null.
void ReleaseTemporary(const Value& temporary, const Value& code);

// Copies what a variable holds, or a reference refers to, into a fresh temporary that no scope releases. There it waits
// for its release while its location is overwritten.
Value EmitSetAside(const Value& location, const Value& code);

// Reads or writes the location that a reference refers to, and counts nothing.
void EmitPeek(const Value& reference, const Value& result, const Value& code);
void EmitPoke(const Value& value, const Value& reference, const Value& code);

// Reads through a hoisted reference into a fresh temporary, which owns what it holds.
Value EmitDereference(const Value& reference, const Value& code);

// A temporary for a pointer that nothing counts, and the same filled from a run-time structure.
Value DeclareAddress(const CountedString& name);
Value EmitLoadAddress(const Value& base, int32_t offset, const CountedString& name, const Value& code);

}  // namespace qz
