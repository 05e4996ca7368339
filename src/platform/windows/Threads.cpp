/*
 * Builds semaphores and threads on Windows handles, each owned by one object that closes it when
 * destroyed. A thread can be stopped from outside, have its registers changed, and go on where it
 * was or in another function. Suspend keeps the context that ResumeIn later writes back, so a
 * successful Suspend has to come first.
 */
#include "platform/Threads.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace qz::platform {
namespace {

// The SSE unit's part of a thread's context is the image that FXSAVE writes, which holds the x87 control word too.
constexpr size_t kImageControlWordOffset = 0;
constexpr size_t kImageMxcsrOffset = 24;

class WindowsSemaphore final : public Semaphore {
public:
    ~WindowsSemaphore() override {
        if (handle_) CloseHandle(handle_);
    }

    bool IsOpen() const { return handle_ != nullptr; }

    void Post() override { ReleaseSemaphore(handle_, 1, nullptr); }
    void Wait() override { WaitForSingleObject(handle_, INFINITE); }

    bool WaitFor(uint32_t milliseconds) override {
        // A wait that finds the semaphore already signalled returns without running queued APCs,
        // so a poll with 0 runs them here first.
        if (milliseconds == 0) SleepEx(0, TRUE);
        // An APC that runs during the wait ends it early, so false can come before the time is up.
        return WaitForSingleObjectEx(handle_, milliseconds, TRUE) == WAIT_OBJECT_0;
    }

private:
    HANDLE handle_ = CreateSemaphoreA(nullptr, 0, MAXLONG, nullptr);
};

class WindowsThread final : public Thread {
public:
    WindowsThread(Routine routine, void* argument)
        : routine_(routine), argument_(argument), handle_(CreateThread(nullptr, 0, Main, this, 0, nullptr)) {}

    ~WindowsThread() override {
        if (!handle_) return;
        // Main reads this object, so it must outlive the thread. A thread left suspended would
        // make this wait endless.
        WaitForSingleObject(handle_, INFINITE);
        CloseHandle(handle_);
    }

    bool IsStarted() const { return handle_ != nullptr; }

    // SuspendThread only asks. The thread is known to have stopped once its context has been read.
    std::optional<uintptr_t> Suspend() override {
        if (SuspendThread(handle_) == DWORD(-1)) return std::nullopt;
        context_.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(handle_, &context_)) return context_.Eip;
        // Undoes the suspension, so that nullopt always means that the thread was not left stopped
        // by this call.
        Resume();
        return std::nullopt;
    }

    void Resume() override { ResumeThread(handle_); }

    // Both images of the control word are set, whichever of them the system takes.
    void SetFloatingPointControls(const FloatingPointControls& controls) override {
        // A separate context leaves the one from Suspend intact for ResumeIn. It is read before it
        // is written, so the other floating-point registers keep their values.
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_FLOATING_POINT | CONTEXT_EXTENDED_REGISTERS;
        if (!GetThreadContext(handle_, &context)) return;
        context.FloatSave.ControlWord = controls.x87;
        std::memcpy(context.ExtendedRegisters + kImageControlWordOffset, &controls.x87, sizeof controls.x87);
        std::memcpy(context.ExtendedRegisters + kImageMxcsrOffset, &controls.sse, sizeof controls.sse);
        SetThreadContext(handle_, &context);
    }

    void ResumeIn(void (*function)()) override {
        // Only the instruction pointer changes. The stack pointer stays where the thread stopped
        // and no return address is pushed, so the function has none to return to.
        context_.Eip = reinterpret_cast<DWORD>(function);
        SetThreadContext(handle_, &context_);
        Resume();
    }

private:
    static DWORD WINAPI Main(void* self) {
        auto& thread = *static_cast<WindowsThread*>(self);
        thread.routine_(thread.argument_);
        return 0;
    }

    Routine routine_;
    void* argument_;
    CONTEXT context_ = {};
    // Declared last, since members are initialised in this order and the new thread may read the
    // others at once.
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<Semaphore> Semaphore::Create() {
    std::unique_ptr<WindowsSemaphore> semaphore(new (std::nothrow) WindowsSemaphore);
    return semaphore && semaphore->IsOpen() ? std::move(semaphore) : nullptr;
}

std::unique_ptr<Thread> Thread::Start(Routine routine, void* argument) {
    std::unique_ptr<WindowsThread> thread(new (std::nothrow) WindowsThread(routine, argument));
    return thread && thread->IsStarted() ? std::move(thread) : nullptr;
}

}  // namespace qz::platform
