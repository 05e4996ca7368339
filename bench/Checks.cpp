// What the checks that a script calls most cost, beside their floor: the same work written as a plain out-of-line
// function over plain globals, called from the same kind of loop. The run-time routines are called inside a run, as
// generated code calls them, and every round times each routine and its floor one after the other, in turn first, so
// that a machine shared with other work disturbs both alike. Figures are processor time per call.
//
// The loops and the floors begin a block of code as the routines do: where the linker happens to put a call or a
// routine of a few instructions moves its time by as much as 40%, and that would decide the ratio.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/Clock.h"
#include "runtime/Checkpoints.h"
#include "runtime/HotRoutines.h"
#include "runtime/Objects.h"
#include "runtime/Run.h"
#include "runtime/Strings.h"

namespace qz::runtime {
namespace {

constexpr int kRounds = 41;
constexpr int kCallsInASample = 4'000'000;
constexpr double kNanosecondsInASecond = 1e9;
constexpr uintptr_t kPauseRequested = UINTPTR_MAX;

// The floors. Each does what its routine must: the stack check compares the stack with a limit that a pause request
// raises; the yield notices a pause request and a new tick; the locks count as the routines do. Only the way to the
// data differs: it lies in globals that nothing else touches.

std::atomic<uintptr_t> floorStackTrigger = 0;
std::atomic<uint32_t> floorLastTick = 0;

[[gnu::noinline, gnu::cold]] void FloorPauseOrRaise() { std::abort(); }

[[gnu::noinline, gnu::cold]] void FloorPauseOrPoll() {
    if (floorStackTrigger.load(std::memory_order_relaxed) == kPauseRequested) std::abort();
    floorLastTick.store(platform::TickCount(), std::memory_order_relaxed);
}

[[gnu::noinline, gnu::cold]] void FloorDestroy(ObjectHeader*) { std::abort(); }
[[gnu::noinline, gnu::cold]] void FloorFree(StringStorage*) { std::abort(); }

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorCheckStack() {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (stackPointer < floorStackTrigger.load(std::memory_order_relaxed)) FloorPauseOrRaise();
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorYield() {
    if (floorStackTrigger.load(std::memory_order_relaxed) == kPauseRequested ||
        platform::TickCount() != floorLastTick.load(std::memory_order_relaxed))
        FloorPauseOrPoll();
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorLockObject(ObjectHeader* object) {
    if (object && object->referenceCount != 0) ++object->referenceCount;
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorUnlockObject(ObjectHeader* object) {
    if (object && object->referenceCount > 0 && --object->referenceCount == 0) FloorDestroy(object);
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorLockString(StringStorage* string) {
    if (string) ++string->referenceCount;
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void FloorUnlockString(StringStorage* string) {
    if (string && --string->referenceCount == 0) FloorFree(string);
}

// The loops. The counted things keep one reference of their own, so that an unlock never frees them.
ObjectHeader object = {0, nullptr, nullptr, nullptr, 1, nullptr, 0};
StringStorage string = {1, nullptr, 0, 0, UnknownEncoding};

[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void CheckStackLoop(int calls) {
    for (int i = 0; i < calls; ++i) RuntimeCheckStack();
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorCheckStackLoop(int calls) {
    for (int i = 0; i < calls; ++i) FloorCheckStack();
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void YieldLoop(int calls) {
    for (int i = 0; i < calls; ++i) ZOVAYieldToQZ();
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorYieldLoop(int calls) {
    for (int i = 0; i < calls; ++i) FloorYield();
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void ObjectLoop(int calls) {
    for (int i = 0; i < calls; ++i) {
        RuntimeLockObject(&object);
        RuntimeUnlockObject(&object);
    }
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorObjectLoop(int calls) {
    for (int i = 0; i < calls; ++i) {
        FloorLockObject(&object);
        FloorUnlockObject(&object);
    }
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void StringLoop(int calls) {
    for (int i = 0; i < calls; ++i) {
        RuntimeLockString(&string);
        RuntimeUnlockString(&string);
    }
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorStringLoop(int calls) {
    for (int i = 0; i < calls; ++i) {
        FloorLockString(&string);
        FloorUnlockString(&string);
    }
}

struct Case {
    const char* title;
    void (*routine)(int calls);
    void (*floor)(int calls);
    std::vector<double> routineTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
};

Case cases[] = {
    {"stack check", CheckStackLoop, FloorCheckStackLoop, {}, {}, {}},
    {"yield", YieldLoop, FloorYieldLoop, {}, {}, {}},
    {"object lock and unlock", ObjectLoop, FloorObjectLoop, {}, {}, {}},
    {"string lock and unlock", StringLoop, FloorStringLoop, {}, {}, {}},
};

double NanosecondsPerCall(void (*loop)(int calls)) {
    std::clock_t start = std::clock();
    loop(kCallsInASample);
    return kNanosecondsInASecond * (std::clock() - start) / CLOCKS_PER_SEC / kCallsInASample;
}

double Percentile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    return values[static_cast<size_t>(fraction * (values.size() - 1))];
}

void MeasureInRun() {
    floorStackTrigger = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) / 2;
    for (int round = 0; round < kRounds; ++round) {
        for (Case& test : cases) {
            bool floorFirst = round % 2 != 0;
            double floor = floorFirst ? NanosecondsPerCall(test.floor) : 0;
            double routine = NanosecondsPerCall(test.routine);
            if (!floorFirst) floor = NanosecondsPerCall(test.floor);
            test.routineTimes.push_back(routine);
            test.floorTimes.push_back(floor);
            if (floor > 0) test.ratios.push_back(routine / floor);
        }
    }
}

bool Report() {
    std::printf("ns of processor time a call (a pair for the locks), medians of %d rounds of %d calls\n", kRounds,
                kCallsInASample);
    std::printf("%-24s %8s %8s %8s   %s\n", "check", "routine", "floor", "ratio", "ratio from 10% to 90%");
    for (const Case& test : cases) {
        if (test.ratios.empty()) return false;
        std::printf("%-24s %8.2f %8.2f %8.2f   %.2f to %.2f\n", test.title, Percentile(test.routineTimes, 0.5),
                    Percentile(test.floorTimes, 0.5), Percentile(test.ratios, 0.5), Percentile(test.ratios, 0.1),
                    Percentile(test.ratios, 0.9));
    }
    return object.referenceCount == 1 && string.referenceCount == 1;
}

}  // namespace
}  // namespace qz::runtime

int main() {
    using namespace qz::runtime;
    ScriptEventSink sink;
    RunRecord run(sink);
    run.Execute(MeasureInRun, {});
    return Report() ? EXIT_SUCCESS : EXIT_FAILURE;
}
