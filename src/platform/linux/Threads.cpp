// Linux cannot suspend one thread from another. The thread is sent a signal instead, whose handler reports where the
// thread was and waits there.
#include "platform/Threads.h"

#include <asm/ldt.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <utility>

namespace qz::platform {
namespace {

constexpr int kSuspendSignal = SIGUSR2;

// The return from the signal handler loads the floating-point units from the signal's frame, so that is where a
// suspended thread is given its settings. The frame begins as FSAVE writes, and its control word is the one loaded; the
// image that FXSAVE writes, with MXCSR, follows when the magic word says so. Where the frame keeps no MXCSR, or nothing
// of the units, the thread goes on with the handler's own settings.
constexpr size_t kFrameMagicOffset = 110;
constexpr size_t kFrameMxcsrOffset = 136;
constexpr uint16_t kFrameHasImageMagic = 0x0000;

void SetFrameControls(ucontext_t& context, const FloatingPointControls& controls) {
    auto* frame = reinterpret_cast<uint8_t*>(context.uc_mcontext.fpregs);
    if (!frame) return LoadFloatingPointControls(controls);
    context.uc_mcontext.fpregs->cw = (context.uc_mcontext.fpregs->cw & ~0xFFFFul) | controls.x87;
    uint16_t magic;
    std::memcpy(&magic, frame + kFrameMagicOffset, sizeof magic);
    if (magic == kFrameHasImageMagic) {
        std::memcpy(frame + kFrameMxcsrOffset, &controls.sse, sizeof controls.sse);
    } else {
        LoadFloatingPointControls(controls);
    }
}

// Returning from a signal handler reloads the segment through which a thread finds its own storage. qemu 7 has one
// descriptor for that where the kernel has one for each thread, so the thread would come back with the storage of the
// newest. On a real kernel this changes nothing.
void ClaimThreadSegment(greg_t selector) {
    constexpr int kSelectorFlagBits = 3;
    user_desc descriptor = {};
    descriptor.entry_number = static_cast<uint16_t>(selector) >> kSelectorFlagBits;
    if (syscall(SYS_get_thread_area, &descriptor) != 0) return;
    descriptor.base_addr = reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
    syscall(SYS_set_thread_area, &descriptor);
}

class PosixSemaphore final : public Semaphore {
public:
    PosixSemaphore() { sem_init(&semaphore_, 0, 0); }
    ~PosixSemaphore() override { sem_destroy(&semaphore_); }

    void Post() override { sem_post(&semaphore_); }

    void Wait() override {
        while (sem_wait(&semaphore_) != 0) continue;
    }

    bool WaitFor(uint32_t milliseconds) override {
        if (milliseconds == 0) {
            sched_yield();
            return sem_trywait(&semaphore_) == 0;
        }
        timespec deadline = FromNow(milliseconds);
        return sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &deadline) == 0;
    }

private:
    static timespec FromNow(uint32_t milliseconds) {
        constexpr int64_t kMillisecond = 1'000'000;
        constexpr int64_t kSecond = 1000 * kMillisecond;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        int64_t nanoseconds = now.tv_nsec + milliseconds * kMillisecond;
        return {static_cast<time_t>(now.tv_sec + nanoseconds / kSecond), static_cast<long>(nanoseconds % kSecond)};
    }

    sem_t semaphore_;
};

class PosixThread final : public Thread {
public:
    PosixThread(Routine routine, void* argument) : routine_(routine), argument_(argument) {
        struct sigaction action = {};
        action.sa_sigaction = StandStill;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        started_ = sigaction(kSuspendSignal, &action, nullptr) == 0 && pthread_create(&id_, nullptr, Main, this) == 0;
    }

    ~PosixThread() override {
        if (!started_) return;
        mayEnd_.Post();
        pthread_join(id_, nullptr);
    }

    bool IsStarted() const { return started_; }

    std::optional<uintptr_t> Suspend() override {
        if (pthread_sigqueue(id_, kSuspendSignal, {.sival_ptr = this}) != 0) return std::nullopt;
        obeyed_.Wait();
        return stoppedAt_;
    }

    // Waits for the thread to wake, or the next signal would catch it before it had moved.
    void Resume() override {
        mayGoOn_.Post();
        obeyed_.Wait();
    }

    void ResumeIn(void (*function)()) override {
        diversion_ = function;
        Resume();
    }

    void SetFloatingPointControls(const FloatingPointControls& controls) override { controls_ = controls; }

private:
    static void* Main(void* self) {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, kSuspendSignal);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);

        auto& thread = *static_cast<PosixThread*>(self);
        thread.routine_(thread.argument_);

        // A thread that ended by itself could leave a signal unanswered, and Suspend waiting for ever.
        thread.mayEnd_.Wait();
        return nullptr;
    }

    static void StandStill(int, siginfo_t* signal, void* context) {
        auto& thread = *static_cast<PosixThread*>(signal->si_value.sival_ptr);
        auto& interrupted = *static_cast<ucontext_t*>(context);
        greg_t* registers = interrupted.uc_mcontext.gregs;
        int interruptedErrno = errno;

        thread.stoppedAt_ = registers[REG_EIP];
        thread.obeyed_.Post();
        thread.mayGoOn_.Wait();
        if (thread.diversion_) registers[REG_EIP] = reinterpret_cast<greg_t>(std::exchange(thread.diversion_, nullptr));
        if (thread.controls_) SetFrameControls(interrupted, *std::exchange(thread.controls_, std::nullopt));
        thread.obeyed_.Post();

        ClaimThreadSegment(registers[REG_GS]);
        errno = interruptedErrno;
    }

    Routine routine_;
    void* argument_;
    pthread_t id_ = {};
    bool started_ = false;
    uintptr_t stoppedAt_ = 0;
    void (*diversion_)() = nullptr;
    std::optional<FloatingPointControls> controls_;
    PosixSemaphore obeyed_;
    PosixSemaphore mayGoOn_;
    PosixSemaphore mayEnd_;
};

}  // namespace

std::unique_ptr<Semaphore> Semaphore::Create() { return std::unique_ptr<Semaphore>(new (std::nothrow) PosixSemaphore); }

std::unique_ptr<Thread> Thread::Start(Routine routine, void* argument) {
    std::unique_ptr<PosixThread> thread(new (std::nothrow) PosixThread(routine, argument));
    return thread && thread->IsStarted() ? std::move(thread) : nullptr;
}

}  // namespace qz::platform
