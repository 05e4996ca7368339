// What a random program must show, worked out by walking its tree. This is a second statement of the language's rules,
// and shares no code with the compiler: when the two disagree, find out which is wrong before changing either.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "random/Program.h"

namespace qz::test {

// The values that a program has shown. Two entries are the same only if every bit is, except that all NaNs are alike.
struct Trace {
    void ShowInteger(int32_t value);
    void ShowDouble(double value);
    void ShowBoolean(bool value);

    std::vector<std::string> entries;
};

Trace Evaluate(const Program& program);

}  // namespace qz::test
