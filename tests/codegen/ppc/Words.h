// Looking at PowerPC code without running it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codegen/IRBuilder.h"
#include "codegen/ppc/CGPPC.h"
#include "support/Reports.h"

namespace qz::test {

using Words = std::vector<uint32_t>;

// Puts the bytes together with the highest first, so 11 22 33 44 becomes 0x11223344. The length
// must be a multiple of 4, or the loop would write past the last word.
inline Words WordsOf(std::span<const uint8_t> code) {
    Words words(code.size() / 4);
    for (size_t i = 0; i < code.size(); ++i) words[i / 4] = words[i / 4] << 8 | code[i];
    return words;
}

inline SmartRef<CompiledProgram> GeneratePowerPC(IRBuilder& ir, PowerPCOptions options = {}) {
    CGPPC generator;
    generator.SetOptions(options, IntrinsicNames());
    return ir.Generate(generator);
}

// A list of exactly one report, so comparing with it also rules out others.
inline Reports FailedCheck(const std::string& unit, int line) {
    return {"failed assertion: " + unit + " line " + std::to_string(line)};
}

}  // namespace qz::test
