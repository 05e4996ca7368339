#pragma once

#include <cstdint>

namespace qz::test {

// Of the calling thread's x87 unit.
inline bool IsFloatingPointStackEmpty() {
    constexpr uint16_t kAllEmpty = 0xFFFF;  // two bits for each register
    struct {
        uint32_t control, status, tags, lastOperation[4];
    } environment;
    asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(environment));
    return static_cast<uint16_t>(environment.tags) == kAllEmpty;
}

}  // namespace qz::test
