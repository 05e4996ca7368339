// The stack check and the yield are the routines that a script calls most. Each is a test, with all else out of line.
#include "runtime/Checkpoints.h"

#include "platform/Clock.h"
#include "runtime/Exceptions.h"
#include "runtime/HotRoutines.h"
#include "runtime/Run.h"

namespace qz::runtime {
namespace {

constinit uint32_t lastYieldTick = 0;

[[gnu::cold, gnu::noinline]] void PauseOrRaise(uintptr_t stackPointer) {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    if (run.IsStackLow(stackPointer)) RaiseNewException(BuiltInClass::StackOverflowException);
}

[[gnu::cold, gnu::noinline]] void PauseOrPoll() {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    if (platform::TickCount() == lastYieldTick) return;
    run.Sink().Poll();

    // Read anew, so that a slow poll still leaves the script the rest of a tick.
    lastYieldTick = platform::TickCount();
}

}  // namespace

void RuntimeExit() { RunRecord::Current().FreeClasses(); }

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeCheckStack() {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (RunRecord::Current().IsStackLowOrPauseRequested(stackPointer)) PauseOrRaise(stackPointer);
}

bool RuntimeCheckFrame(uint32_t bytes) {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (bytes < stackPointer && !RunRecord::Current().IsStackLow(stackPointer - bytes)) return true;
    RaiseNewException(BuiltInClass::StackOverflowException);
    return false;
}

[[gnu::aligned(kHotRoutineAlignment)]] void ZOVAYieldToQZ() {
    if (RunRecord::Current().IsPauseRequested() || platform::TickCount() != lastYieldTick) PauseOrPoll();
}

void RuntimeInit() {}
void RuntimeDebugEntry() {}
void DisableAutoWaitCursor() {}
void EnableAutoWaitCursor() {}

}  // namespace qz::runtime
