/*
 * Takes consecutive seeds, makes a program from each, hands its source to the caller's runner and
 * compares the trace that comes back with the evaluator's, entry by entry.
 */
#include "random/Check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "random/Generator.h"
#include "random/Source.h"

namespace qz::test {
namespace {

uint32_t Setting(const char* name, uint32_t otherwise) {
    const char* text = std::getenv(name);
    return text ? std::stoul(text) : otherwise;
}

void ExpectSame(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
    // The mismatch stops at the end of the shorter list, so a value too few or too many is
    // reported just as a wrong one is.
    auto [got, wanted] = std::ranges::mismatch(shown, expected);
    if (got == shown.end() && wanted == expected.end()) return;
    ADD_FAILURE() << "Value " << got - shown.begin() + 1 << " of " << expected.size() << " is "
                  << (got == shown.end() ? "missing" : *got) << ", and should be "
                  << (wanted == expected.end() ? "missing" : *wanted);
}

}  // namespace

void CheckRandomPrograms(Processor processor, uint32_t defaultCount, const ScriptRunner& run) {
    const uint32_t first = Setting("QZ_SEED", 1);
    const uint32_t count = Setting("QZ_COUNT", defaultCount);
    // Subtracting first keeps the count right where seeds wrap: from 4294967295, a count of 2 runs
    // that seed and then 0.
    for (uint32_t seed = first; seed - first < count; ++seed) {
        // Wrong code may well crash, and then this is all there is to go by.
        std::cout << "Seed " << seed << std::endl;

        const Program program = GenerateProgram(seed, processor);
        const std::string source = SourceOf(program);
        ExpectSame(run(source).entries, Evaluate(program).entries);
        // Failures that the runner itself reported count here too.
        if (testing::Test::HasFailure()) FAIL() << source << "To run it again, set QZ_SEED=" << seed << " QZ_COUNT=1";
    }
}

}  // namespace qz::test
