// Makes damaged scripts out of sound ones. Most changes put like for like, a name for a name or a line for a line,
// because a mutant that still compiles reaches the generator and the run-time as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::test {

class Mutator {
public:
    using Line = std::vector<std::string>;  // its tokens
    using Text = std::vector<Line>;

    void AddScript(std::string_view source);

    // Depends on the seed and the scripts alone, and is the same on every system.
    std::string Mutant(uint32_t seed) const;

private:
    std::vector<Text> sound_;
    std::vector<Text> faulty_;  // those that are meant not to compile
};

}  // namespace qz::test
