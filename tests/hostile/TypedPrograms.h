// Makes object programs that cross the type system: classes in chains, interfaces, a module, and routines that pass
// objects, Variants and arrays by value and by reference. Each program is sound as it is drawn, and is then changed
// at the level of its types: a class for another, ByVal for ByRef, a parameter's class for its superclass or subclass,
// and the class of the objects stored through a parameter with it. The statements stay as they were written for the old
// types, so a compiler that lets them through where it should not hands a run-time object to code that reads it as
// another class.
#pragma once

#include <cstdint>
#include <string>

namespace qz::test {

// Each depends on the seed alone, and is the same on every system. The changed program is the sound one of the same
// seed with its changes made.
std::string SoundTypedProgram(uint32_t seed);
std::string TypedProgram(uint32_t seed);

}  // namespace qz::test
