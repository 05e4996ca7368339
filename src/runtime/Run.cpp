#include "runtime/Run.h"

#include "platform/Stack.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Objects.h"

namespace qz::runtime {
namespace {

// What a script leaves of its thread's stack, for the raise that stops it and for the host's event handlers.
constexpr uintptr_t kStackReserve = 128 * 1024;

}  // namespace

void RunRecord::Execute(ProgramEntry entry, std::span<const uint8_t> code) {
    CurrentRunScope scope(*this);
    code_ = code;
    stackLimit_ = platform::StackEnd() + kStackReserve;

    // A pause may have been requested already.
    uintptr_t unset = 0;
    stackTrigger_.compare_exchange_strong(unset, stackLimit_);

    readyOutOfMemory_ = TryNewObject(TryLookUpBuiltInClass(BuiltInClass::OutOfMemoryException));
    if (readyOutOfMemory_) {
        CallEntry(entry);
    } else {
        sink_.ReportRuntimeError(RuntimeErrorCode::OutOfMemory, 0);
    }
    FreeClasses();
}

// The exception goes first, while its record still stands.
void RunRecord::FreeClasses() {
    RuntimeUnlockObject(std::exchange(readyOutOfMemory_, nullptr));
    classes_.FreeAll();
}

// On its own, so that there is no local for the jump to spoil.
[[gnu::noinline]] void RunRecord::CallEntry(ProgramEntry entry) {
    entryFrame_ = __builtin_frame_address(0);
    if (setjmp(wayOut_) == 0) entry();
}

void RunRecord::LeaveCurrentRun() { std::longjmp(current_->wayOut_, 1); }

void RunRecord::PauseIfRequested() {
    if (!IsPauseRequested()) return;

    // Withdrawn first, so that a request made during the pause holds for the next one.
    CancelPauseRequest();
    if (sink_.Pause() == AfterPause::Abandon) LeaveCurrentRun();
}

void RunRecord::StopOutOfMemory() {
    sink_.ReportRuntimeError(RuntimeErrorCode::OutOfMemory, 0);
    LeaveCurrentRun();
}

}  // namespace qz::runtime
