// One run of a program on a thread of its own, which proceeds only while its owner waits in RunSlice.
//
// A thread that was frozen at an arbitrary instruction might hold the heap's lock, or be half-way through the string
// pool or a handler of the host's. So when its time is up the script is asked to park itself, which it does in every
// loop pass, GoTo, routine entry, Print and Input. One that has turned those checks off is suspended, and is left so
// only when it turns out to be in its own code. A worker is abandoned from those same two places, by sending it back to
// its entry; it is never killed. That frees the run's class records, which must therefore be fit to free at every
// instruction of the routines that fill them.
#pragma once

#include <atomic>
#include <memory>

#include "codegen/LinkedProgram.h"
#include "platform/Threads.h"
#include "runtime/Run.h"

namespace qz {

// A program with all its checks is sure to park, and is never interrupted.
enum class Pausing { OnRequest, ByForceIfNeeded };

class Worker final : private runtime::ScriptEventSink {
public:
    // Nothing runs before the first slice. Null when the system has no thread to give.
    static std::unique_ptr<Worker> Start(LinkedProgram& program, runtime::ScriptEventSink& sink, Pausing pausing);

    // Abandons a run that has not ended: it raises no more events, no destructor of its runs, and its objects leak.
    ~Worker() override;

    // Even a slice of 0 advances the script. One that ends in a call of the host's lasts until that call returns.
    void RunSlice(uint32_t milliseconds);

    bool HasEnded() const { return rest_ == Rest::Ended; }
    bool HasReportedError() const { return reportedError_; }

private:
    // Where the thread is between slices.
    enum class Rest { Parked, Suspended, Ended };

    Worker(LinkedProgram& program, runtime::ScriptEventSink& sink, Pausing pausing)
        : program_(program), sink_(sink), pausing_(pausing), run_(*this) {}

    // On the owner's thread
    void Release();
    bool AwaitEnd(uint32_t milliseconds);
    Rest BringToRest();
    bool SuspendInOwnCode();

    // On the worker's thread
    static void ScriptThreadProc(void* worker);
    runtime::AfterPause AwaitTurn();
    runtime::AfterPause Pause() override;
    void ReportRuntimeError(runtime::RuntimeErrorCode code, int32_t line) override;
    void Print(std::string_view text) override;
    CountedString Input(std::string_view prompt) override;
    void Poll() override { sink_.Poll(); }

    LinkedProgram& program_;
    runtime::ScriptEventSink& sink_;
    Pausing pausing_;
    runtime::RunRecord run_;
    Rest rest_ = Rest::Parked;

    // For each `turn` the thread posts two replies: that it has woken, and then that it has parked or ended. These
    // flags are written before a post and read after the wait for it.
    std::unique_ptr<platform::Semaphore> turn_ = platform::Semaphore::Create();
    std::unique_ptr<platform::Semaphore> reply_ = platform::Semaphore::Create();
    bool abandoned_ = false;

    // The owner's, for the script to compute with as it would on the owner's thread. A slice takes them afresh.
    platform::FloatingPointControls controls_;
    bool ended_ = false;
    bool reportedError_ = false;

    // An event may wait for the user, and there is no use in interrupting it to see where it is.
    std::atomic<bool> inEvent_ = false;

    std::unique_ptr<platform::Thread> thread_;
};

}  // namespace qz
