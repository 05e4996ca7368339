#include "engine/Worker.h"

#include <algorithm>

#include "platform/Clock.h"

namespace qz {
namespace {

constexpr int32_t kLongestSleep = 10;  // milliseconds

// How long a script has to park itself before it is suspended, and how long it is left alone between tries.
constexpr uint32_t kGracePeriod = 2;  // milliseconds

// A script may spend most of its time in run-time routines, and a sleep can last a whole clock tick, so the tries come
// in bursts.
constexpr int kTriesInBurst = 64;

}  // namespace

std::unique_ptr<Worker> Worker::Start(LinkedProgram& program, runtime::ScriptEventSink& sink, Pausing pausing) {
    std::unique_ptr<Worker> worker(new (std::nothrow) Worker(program, sink, pausing));
    if (!worker || !worker->turn_ || !worker->reply_) return nullptr;
    worker->thread_ = platform::Thread::Start(ScriptThreadProc, worker.get());
    return worker->thread_ ? std::move(worker) : nullptr;
}

Worker::~Worker() {
    if (!thread_) return;
    runtime::CurrentRunScope scope(run_);
    abandoned_ = true;
    if (rest_ == Rest::Parked) turn_->Post();
    if (rest_ == Rest::Suspended) thread_->ResumeIn(runtime::RunRecord::LeaveCurrentRun);
    thread_.reset();
}

void Worker::RunSlice(uint32_t milliseconds) {
    runtime::CurrentRunScope scope(run_);
    controls_ = platform::ReadFloatingPointControls();
    Release();
    rest_ = AwaitEnd(milliseconds) ? Rest::Ended : BringToRest();
}

void Worker::Release() {
    if (rest_ == Rest::Suspended) {
        run_.CancelPauseRequest();
        thread_->SetFloatingPointControls(controls_);
        thread_->Resume();
    } else {
        turn_->Post();
        reply_->Wait();
    }
}

// No pause has been requested, so a reply can only mean the end.
bool Worker::AwaitEnd(uint32_t milliseconds) {
    uint32_t deadline = platform::TickCount() + milliseconds;
    int32_t left = milliseconds;
    do {
        if (reply_->WaitFor(std::min(left, kLongestSleep))) return true;
        left = static_cast<int32_t>(deadline - platform::TickCount());
    } while (left > 0);
    return false;
}

// A script that has taken up the request is on its way to parking. One that has to be suspended is tried again at once,
// after the rest of the owner's turn, since a thread that was resumed a moment ago may not yet have moved.
Worker::Rest Worker::BringToRest() {
    run_.RequestPause();
    uint32_t wait = kGracePeriod;
    for (int tries = 1;; ++tries) {
        if (reply_->WaitFor(wait)) return ended_ ? Rest::Ended : Rest::Parked;
        bool mayForce = pausing_ == Pausing::ByForceIfNeeded && !inEvent_ && run_.IsPauseRequested();
        if (mayForce && SuspendInOwnCode()) return Rest::Suspended;
        wait = mayForce && tries % kTriesInBurst != 0 ? 0 : kGracePeriod;
    }
}

bool Worker::SuspendInOwnCode() {
    std::optional<uintptr_t> instruction = thread_->Suspend();
    if (!instruction) return false;
    if (run_.IsInLinkedCode(*instruction)) return true;
    thread_->Resume();
    return false;
}

void Worker::ScriptThreadProc(void* worker) {
    Worker& self = *static_cast<Worker*>(worker);
    if (self.AwaitTurn() == runtime::AfterPause::Continue) self.program_.Run(self.run_);
    self.ended_ = true;
    self.reply_->Post();
}

runtime::AfterPause Worker::AwaitTurn() {
    turn_->Wait();
    platform::LoadFloatingPointControls(controls_);
    reply_->Post();
    return abandoned_ ? runtime::AfterPause::Abandon : runtime::AfterPause::Continue;
}

runtime::AfterPause Worker::Pause() {
    reply_->Post();
    return AwaitTurn();
}

void Worker::ReportRuntimeError(runtime::RuntimeErrorCode code, int32_t line) {
    reportedError_ = true;
    inEvent_ = true;
    sink_.ReportRuntimeError(code, line);
    inEvent_ = false;
}

void Worker::Print(std::string_view text) {
    inEvent_ = true;
    sink_.Print(text);
    inEvent_ = false;
}

CountedString Worker::Input(std::string_view prompt) {
    inEvent_ = true;
    CountedString answer = sink_.Input(prompt);
    inEvent_ = false;
    return answer;
}

}  // namespace qz
