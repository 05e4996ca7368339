// The stack check and the yield are the routines that a script calls most. Each is a test, with all else out of line.
#include "runtime/Checkpoints.h"

#include "platform/Assembly.h"
#include "platform/Clock.h"
#include "runtime/Exceptions.h"
#include "runtime/HotRoutines.h"
#include "runtime/Run.h"

namespace qz::runtime {
namespace {

[[gnu::used]] constinit uint32_t lastYieldTick asm("QzLastYieldTick") = 0;

// The rare ways of the two checkpoints. The quick ways below come here by a jump, with the stack as the script left
// it, so that the frame that pauses or raises is the one that a call of the checkpoint would have made. They are not
// marked cold: GCC lays out a cold routine for size, and then realigns its stack behind a copy of the return address.
[[gnu::noinline, gnu::used]] void PauseOrRaise() asm("QzPauseOrRaise");
[[gnu::noinline, gnu::used]] void PauseOrPoll() asm("QzPauseOrPoll");

void PauseOrRaise() {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    if (run.IsStackLow(stackPointer)) RaiseNewException(BuiltInClass::StackOverflowException);
}

void PauseOrPoll() {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    if (platform::TickCount() == lastYieldTick) return;
    run.Sink().Poll();

    // Read anew, so that a slow poll still leaves the script the rest of a tick.
    lastYieldTick = platform::TickCount();
}

}  // namespace

void RuntimeExit() { RunRecord::Current().FreeClasses(); }

bool RuntimeCheckFrame(uint32_t bytes) {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (bytes < stackPointer && !RunRecord::Current().IsStackLow(stackPointer - bytes)) return true;
    RaiseNewException(BuiltInClass::StackOverflowException);
    return false;
}

#ifdef __SANITIZE_ADDRESS__

// The sanitizer cannot look into the quick ways below, so here the routines take the same steps in C++.
[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeCheckStack() {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (RunRecord::Current().IsStackLowOrPauseRequested(stackPointer)) PauseOrRaise();
}

[[gnu::aligned(kHotRoutineAlignment)]] void ZOVAYieldToQZ() {
    if (RunRecord::Current().IsPauseRequested() || platform::TickCount() != lastYieldTick) PauseOrPoll();
}

#else

static_assert(RunRecord::kPauseTrigger == 0xFFFFFFFF && sizeof(uintptr_t) == 4);
static_assert(kHotRoutineAlignment == 1 << 6);

// In C++ each of these spent more on its prologue and its realigned stack than on its test. In assembly they touch no
// callee-saved register and no stack, and take the tests of the C++ ones of the sanitizer's build, in their order.
//
// The stack pointer that is compared is where the C++ routine's frame would begin, below the return address, as it is
// in PauseOrRaise. The run's first word is its trigger: the stack's limit, or above every address while a pause waits.
asm(".text\n.p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeCheckStack") R"(
    movl QzCurrentRun, %eax
    leal -4(%esp), %ecx
    cmpl (%eax), %ecx
    jb QzPauseOrRaise
    ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeCheckStack"));

asm(".text\n.p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzZOVAYieldToQZ") R"(
    movl QzCurrentRun, %eax
    cmpl $-1, (%eax)            # a pause waits
    je QzPauseOrPoll
)" QZ_ASSEMBLY_TICK_COUNT("QzPauseOrPoll") R"(
    cmpl QzLastYieldTick, %eax
    jne QzPauseOrPoll
    ret
)" QZ_ASSEMBLY_ROUTINE_END("QzZOVAYieldToQZ"));

#endif

void RuntimeInit() {}
void RuntimeDebugEntry() {}
void DisableAutoWaitCursor() {}
void EnableAutoWaitCursor() {}

}  // namespace qz::runtime
