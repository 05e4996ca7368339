// One run of a linked program: the way into generated code, the ways out of it, and all that the run-time routines
// remember in between.
//
//     RunRecord run(sink);
//     run.Execute(entry, code);
//
// Generated code passes no context, so the routines find their run through a process-wide pointer. Any number of runs
// may be nested in each other's events or paused on threads of their own, but only the current one executes, and so
// nothing here takes a lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "runtime/ClassList.h"
#include "runtime/Layouts.h"
#include "runtime/ScriptEventSink.h"

namespace qz::runtime {

// The start of the program body.
using ProgramEntry = void (*)();

// Serves one call of Execute.
class RunRecord {
public:
    explicit RunRecord(ScriptEventSink& sink) : sink_(sink) {
        // The quick ways of the checkpoints, which are written in assembly, read the trigger as the run's first word.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        static_assert(offsetof(RunRecord, stackTrigger_) == 0);
#pragma GCC diagnostic pop
    }
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // Runs the program on the calling thread, as the current run, and frees its class records. It returns however the
    // run ends, also after LeaveCurrentRun. `code` is the whole linked code: no handler is looked for outside it. A
    // run that cannot have even its OutOfMemoryException reports the want of memory instead, and runs nothing.
    void Execute(ProgramEntry entry, std::span<const uint8_t> code);

    // Has the script call ScriptEventSink::Pause, once, at its next loop pass, GoTo, routine entry, Print or Input. Any
    // thread may ask, even before the run has begun.
    void RequestPause() { stackTrigger_ = kPauseTrigger; }

    // Another thread may withdraw a request only while the script's thread stands still.
    void CancelPauseRequest() { stackTrigger_ = stackLimit_.load(); }

    // Whether an instruction is the script's own. A thread that was stopped at one holds nothing that others need.
    bool IsInLinkedCode(uintptr_t address) const {
        return address - reinterpret_cast<uintptr_t>(code_.data()) < code_.size();
    }

    // Ends the current run at once by a jump back into its Execute: no destructor runs and no event is raised. Of the
    // objects that were alive, those cut from the run's own chunks go back with them, and larger ones leak. It must
    // run on the script's thread, called by a run-time routine or in place
    // of an instruction of the linked code. The jump passes generated code and run-time routines alone, which is why
    // no routine may hold a C++ object with a destructor while it calls script code, raises or pauses.
    [[noreturn]] static void LeaveCurrentRun();

    // The rest is for the run-time routines, which are called only during a run.

    static RunRecord& Current() { return *current_; }

    ScriptEventSink& Sink() const { return sink_; }
    ClassList& Classes() { return classes_; }

    // The frame that called the program's entry. Beyond it the stack is the host's, or an outer script's.
    const void* EntryFrame() const { return entryFrame_; }

    // A pause request poses as a stack that is always too deep, so that one comparison tests for both.
    static constexpr uintptr_t kPauseTrigger = UINTPTR_MAX;
    bool IsStackLowOrPauseRequested(uintptr_t stackPointer) const {
        return stackPointer < stackTrigger_.load(std::memory_order_relaxed);
    }
    bool IsStackLow(uintptr_t stackPointer) const { return stackPointer < stackLimit_; }
    bool IsPauseRequested() const { return stackTrigger_.load(std::memory_order_relaxed) == kPauseTrigger; }

    // Does not return when the sink abandons the run.
    void PauseIfRequested();

    // Reports the error and leaves the run.
    [[noreturn]] void StopOutOfMemory();

    // Made as the run begins, and raised where memory cannot hold another exception. The run keeps a reference to it
    // until its class records are freed, which the end of the program body does too.
    ObjectHeader* ReadyOutOfMemory() const { return readyOutOfMemory_; }
    void FreeClasses();

    struct Finalisers {
        int depth = 0;
        ObjectHeader* waiting = nullptr;  // dead objects, linked through nextDead
    };
    Finalisers& ActiveFinalisers() { return finalisers_; }

    // The highest frame whose call a raise has sent to its handler since this was last taken, or 0. Frames nearer the
    // program's entry lie higher. A New takes it to learn whether an exception has gone past it.
    void NoteLanding(uintptr_t frame) { highestLanding_ = std::max(highestLanding_, frame); }
    uintptr_t TakeHighestLanding() { return std::exchange(highestLanding_, 0); }

private:
    friend class CurrentRunScope;

    void CallEntry(ProgramEntry entry);

    // Named for the assembler too, since the checkpoints' quick ways read it.
    static constinit inline RunRecord* current_ asm("QzCurrentRun") = nullptr;

    std::atomic<uintptr_t> stackTrigger_ = 0;  // the stack limit, or kPauseTrigger
    std::atomic<uintptr_t> stackLimit_ = 0;
    ScriptEventSink& sink_;
    std::span<const uint8_t> code_;
    const void* entryFrame_ = nullptr;
    ClassList classes_;
    ObjectHeader* readyOutOfMemory_ = nullptr;
    Finalisers finalisers_;
    uintptr_t highestLanding_ = 0;
    std::jmp_buf wayOut_;
};

// Makes a run the current one, and afterwards puts back the run that was.
//
// Whoever lets a run proceed on another thread holds one of these for as long as that thread executes: in every time
// slice, the first included, and while an abandoned run finds its way out.
class CurrentRunScope {
public:
    explicit CurrentRunScope(RunRecord& run) : previous_(std::exchange(RunRecord::current_, &run)) {}
    CurrentRunScope(const CurrentRunScope&) = delete;
    CurrentRunScope& operator=(const CurrentRunScope&) = delete;
    ~CurrentRunScope() { RunRecord::current_ = previous_; }

private:
    RunRecord* previous_;
};

}  // namespace qz::runtime
