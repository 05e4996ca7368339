// The settings of a thread's two floating-point units: the x87 control word (precision, rounding, which exceptions
// trap) and the SSE unit's MXCSR. Each thread has its own, and a new thread starts with the system's, which are not
// always those of the thread that made it: so a thread that computes on behalf of another takes that one's.
#pragma once

#include <cstdint>

namespace qz::platform {

// MXCSR without the flags of the exceptions that have happened, which are the thread's own.
struct FloatingPointControls {
    uint16_t x87 = 0;
    uint32_t sse = 0;

    bool operator==(const FloatingPointControls&) const = default;
};

constexpr uint32_t kMxcsrExceptionFlags = 0x3F;

// Of the calling thread.
inline FloatingPointControls ReadFloatingPointControls() {
    FloatingPointControls controls;
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(controls.x87), "=m"(controls.sse));
    controls.sse &= ~kMxcsrExceptionFlags;
    return controls;
}

inline void LoadFloatingPointControls(const FloatingPointControls& controls) {
    asm volatile("fldcw %0\n\tldmxcsr %1" : : "m"(controls.x87), "m"(controls.sse));
}

}  // namespace qz::platform
