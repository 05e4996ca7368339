// Expected machine code, made by the GNU assembler when a test is compiled.
#pragma once

#include <cstdint>
#include <vector>

#include "codegen/codestorage.h"

// The bytes of IA-32 instructions in Intel syntax. The call over them leaves their address on the stack.
#define ASSEMBLED(text)                                                                                \
    [] {                                                                                               \
        const uint8_t* start;                                                                          \
        size_t length;                                                                                 \
        asm("call 2f; 1: .intel_syntax noprefix; " text "; .att_syntax; 2: pop %0; mov $(2b - 1b), %1" \
            : "=r"(start), "=r"(length));                                                              \
        return qz::test::Bytes(start, start + length);                                                 \
    }()

namespace qz::test {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const CodeStorage& code) { return {code.Bytes().begin(), code.Bytes().end()}; }

}  // namespace qz::test
