// The system's millisecond counter. It wraps, so two readings are compared by their difference.
//
// Every pass of a script's loops reads it, so a reading must cost no system call: on both systems it is a word that a
// timer keeps current.
#pragma once

#include <atomic>
#include <cstdint>

namespace qz::platform {

#ifdef _WIN32

uint32_t TickCount();

#else

namespace standin {
extern std::atomic<uint32_t> tickCount;  // 0 until the timer runs
[[gnu::cold]] uint32_t StartTickTimer();
}  // namespace standin

// Inline, because under an emulator a call into another shared object costs as much as a small loop.
inline uint32_t TickCount() {
    uint32_t ticks = standin::tickCount.load(std::memory_order_relaxed);
    return ticks != 0 ? ticks : standin::StartTickTimer();
}

#endif

}  // namespace qz::platform
