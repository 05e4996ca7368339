// The system's millisecond counter. It wraps, so two readings are compared by their difference.
//
// Every pass of a script's loops reads it, so a reading must cost no system call: on both systems it is a word that a
// timer keeps current.
#pragma once

#include <atomic>
#include <cstdint>

namespace qz::platform {

// For a routine that is written in assembly: reads the count into %eax, and may change %ecx and %edx too. Where the
// count is not yet kept, it jumps to `unkept` instead, which is to read it through TickCount.
#ifdef _WIN32

uint32_t TickCount();

#define QZ_ASSEMBLY_TICK_COUNT(unkept) "call *__imp__GetTickCount@0\n"

#else

namespace standin {
extern std::atomic<uint32_t> tickCount asm("QzTickCount");  // 0 until the timer runs
[[gnu::cold]] uint32_t StartTickTimer();
}  // namespace standin

// Inline, because under an emulator a call into another shared object costs as much as a small loop.
inline uint32_t TickCount() {
    uint32_t ticks = standin::tickCount.load(std::memory_order_relaxed);
    return ticks != 0 ? ticks : standin::StartTickTimer();
}

#define QZ_ASSEMBLY_TICK_COUNT(unkept) "movl QzTickCount, %eax\ntestl %eax, %eax\njz " unkept "\n"

#endif

}  // namespace qz::platform
