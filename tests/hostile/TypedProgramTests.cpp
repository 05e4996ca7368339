// Programs drawn with their types in mind, for the token mutants seldom cross the type system and still parse. A longer
// hunt, best made with the sanitizers:
//
//     QZ_TYPED_SEED=1000 QZ_TYPED_COUNT=5000 scripts/launch build/sanitize/bin/hostile_tests --gtest_filter='Typed*'
//
// As with the mutants, give each process a few thousand.

#include <gtest/gtest.h>

#include <cstdio>

#include "hostile/Hunt.h"
#include "hostile/TypedPrograms.h"

namespace qz::test {
namespace {

constexpr uint32_t kDefaultSeed = 1;
constexpr uint32_t kDefaultCount = 300;

TEST(TypedPrograms, CompileOrReportAnErrorAndRunWithoutHarm) {
    const uint32_t firstSeed = Setting("QZ_TYPED_SEED", kDefaultSeed);
    const uint32_t count = Setting("QZ_TYPED_COUNT", kDefaultCount);

    Tally tally = Hunt("QZ_TYPED", firstSeed, count, TypedProgram);
    std::printf("%u typed programs: %u compiled, %u refused, and %u ran to their end\n", count, tally.compiled,
                count - tally.compiled, tally.ended);

    // Otherwise the changes have gone wrong, and the programs are refused before they run.
    if (count >= kDefaultCount) {
        EXPECT_GT(tally.ended, count / 5);
    }
}

}  // namespace
}  // namespace qz::test
