// The harness of the hostile programs: each is compiled, and one that compiles runs for a few short slices. The
// compiler failing within, an assertion report, a signal, a sanitizer report or a hang is a fault of the program's
// making; a numbered compile error or an exception of the script's own is not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qz::test {

struct Tally {
    uint32_t compiled = 0;
    uint32_t ended = 0;
};

// The value of a variable of the environment, or the fallback when it is not set.
uint32_t Setting(const char* variable, uint32_t fallback);

// Tries the programs of `count` consecutive seeds, and adds a failure to the current test for each fault. The programs
// are replayed with <prefix>_SEED and <prefix>_COUNT.
Tally Hunt(std::string_view prefix, uint32_t firstSeed, uint32_t count,
           const std::function<std::string(uint32_t seed)>& programOf);

}  // namespace qz::test
