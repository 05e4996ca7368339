// Threads that can be stopped from outside, and the semaphores over which they take turns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/FloatingPoint.h"

namespace qz::platform {

class Semaphore {
public:
    // With a count of 0. Null when the system has none to spare.
    static std::unique_ptr<Semaphore> Create();

    virtual ~Semaphore() = default;

    virtual void Post() = 0;
    virtual void Wait() = 0;

    // An alertable wait, which may therefore end early. A wait of 0 only gives up the rest of the thread's turn.
    // False when nothing was posted.
    virtual bool WaitFor(uint32_t milliseconds) = 0;
};

class Thread {
public:
    using Routine = void (*)(void* argument);

    // With a stack of the default size. Null when the system has no thread to spare.
    static std::unique_ptr<Thread> Start(Routine routine, void* argument);

    // Waits until the routine has returned.
    virtual ~Thread() = default;

    // Stops the thread wherever it is, and gives the address of its next instruction; nothing when it was not stopped.
    // It may be holding any lock, the heap's included: unless the address rules that out, resume it at once.
    virtual std::optional<uintptr_t> Suspend() = 0;

    virtual void Resume() = 0;

    // Of a suspended thread, which goes on with them once it is resumed.
    virtual void SetFloatingPointControls(const FloatingPointControls& controls) = 0;

    // Resumes the thread in a function that never returns, in place of its next instruction.
    virtual void ResumeIn(void (*function)()) = 0;
};

}  // namespace qz::platform
