// Runs a series of random programs and compares what each shows with what the evaluator says it must.
//
// QZ_SEED is the first program's seed, and QZ_COUNT the number of programs:
//
//     QZ_SEED=5000 QZ_COUNT=10000 scripts/launch build/linux/bin/random_tests
#pragma once

#include <functional>
#include <string>

#include "random/Evaluator.h"

namespace qz::test {

// Compiles and runs a script. It reports whatever goes wrong as a failure of the test.
using ScriptRunner = std::function<Trace(const std::string& source)>;

// Stops at the first program that fails, and prints it.
void CheckRandomPrograms(Processor processor, uint32_t defaultCount, const ScriptRunner& run);

}  // namespace qz::test
