// The timer is a detached thread, so it never keeps the process from exiting. Its code stays mapped because this
// library, like a system's own, is never unloaded.
#include "platform/Clock.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace qz::platform::standin {
namespace {

using std::chrono::milliseconds;

uint32_t ReadClock() {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void* KeepTickCountCurrent(void*) {
    // The process's signals are meant for the host's threads.
    sigset_t signals;
    sigfillset(&signals);
    pthread_sigmask(SIG_SETMASK, &signals, nullptr);

    for (;;) {
        tickCount.store(ReadClock(), std::memory_order_relaxed);
        std::this_thread::sleep_for(milliseconds(1));
    }
}

void SpawnTimer() {
    // Set before the thread starts, so that the count never steps back.
    tickCount = ReadClock();
    pthread_t thread;
    if (pthread_create(&thread, nullptr, KeepTickCountCurrent, nullptr) != 0) {
        tickCount = 0;
        return;
    }
    pthread_detach(thread);
}

}  // namespace

constinit std::atomic<uint32_t> tickCount = 0;

// Should the thread fail to start, every reading comes here: slow, but right.
uint32_t StartTickTimer() {
    static constinit pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, SpawnTimer);
    uint32_t ticks = tickCount;
    return ticks != 0 ? ticks : ReadClock();
}

}  // namespace qz::platform::standin
