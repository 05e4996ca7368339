// Makes a program from a seed, the same one on every system. It compiles, raises no exception and ends soon.
//
// What is aimed at is the register cache: long runs of arithmetic with no label or call to empty it, over few enough
// variables that a ByRef parameter, or a field behind a dot, is often one that a register holds.
#pragma once

#include <cstdint>

#include "random/Program.h"

namespace qz::test {

Program GenerateProgram(uint32_t seed, Processor processor);

}  // namespace qz::test
