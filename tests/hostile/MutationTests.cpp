// Whatever the text, a compile gives a program or a numbered error, and a program cannot harm its host. This tries that
// on mutants of the scripts in tests/scripts. A longer hunt, best made with the sanitizers:
//
//     QZ_MUTANT_SEED=1000 QZ_MUTANT_COUNT=5000 scripts/launch build/sanitize/bin/hostile_tests
//
// The mutants have consecutive seeds. A run that is abandoned keeps its objects, so give each process a few thousand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "hostile/Hunt.h"
#include "hostile/Mutator.h"
#include "standin/host/Script.h"

namespace qz::test {
namespace {

constexpr uint32_t kDefaultSeed = 1;
constexpr uint32_t kDefaultCount = 400;

Mutator ReadCorpus() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QZ_SCRIPTS_FOLDER)) {
        if (entry.path().extension() == ".qzs") paths.push_back(entry.path().generic_string());
    }
    std::ranges::sort(paths);

    Mutator mutator;
    for (const std::string& path : paths) mutator.AddScript(standin::ReadScriptFile(path).value());
    return mutator;
}

TEST(Mutants, CompileOrReportAnErrorAndRunWithoutHarm) {
    const uint32_t firstSeed = Setting("QZ_MUTANT_SEED", kDefaultSeed);
    const uint32_t count = Setting("QZ_MUTANT_COUNT", kDefaultCount);
    const Mutator mutator = ReadCorpus();

    Tally tally = Hunt("QZ_MUTANT", firstSeed, count, [&](uint32_t seed) { return mutator.Mutant(seed); });
    std::printf("%u mutants: %u compiled, and %u of those ran to their end\n", count, tally.compiled, tally.ended);

    // Otherwise the mutator has gone wrong, and little but the parser's first error is being tried.
    if (count >= kDefaultCount) {
        EXPECT_GT(tally.ended, count / 5);
    }
}

}  // namespace
}  // namespace qz::test
