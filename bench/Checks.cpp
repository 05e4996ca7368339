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
#include "runtime/Arrays.h"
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
// raises; the yield notices a pause request and a new tick; the locks count as the routines do; the element lookup
// refuses a nil array, another shape and a subscript out of range, and sizes an element by its class; the interface
// lookup walks the class's table of interfaces. Only the way to the data differs: it lies in globals that nothing else
// touches, and each floor knows the shape that it is given, where the routine takes every shape.

// A floor is a routine whose callers know nothing of it, as generated code knows nothing of the run-time's. GCC is told
// so by noipa; clang has no such word, and by default carries nothing that it learns of a routine to its callers.
#ifdef __clang__
#define QZ_OPAQUE gnu::noinline
#else
#define QZ_OPAQUE gnu::noipa
#endif

std::atomic<uintptr_t> floorStackTrigger = 0;
std::atomic<uint32_t> floorLastTick = 0;

[[gnu::noinline, gnu::cold]] void FloorPauseOrRaise() { std::abort(); }

[[gnu::noinline, gnu::cold]] void FloorPauseOrPoll() {
    if (floorStackTrigger.load(std::memory_order_relaxed) == kPauseRequested) std::abort();
    floorLastTick.store(platform::TickCount(), std::memory_order_relaxed);
}

[[gnu::noinline, gnu::cold]] void FloorDestroy(ObjectHeader*) { std::abort(); }
[[gnu::noinline, gnu::cold]] void FloorFree(StringStorage*) { std::abort(); }
[[gnu::noinline, gnu::cold]] void* FloorRaise() { std::abort(); }

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorCheckStack() {
    auto stackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (stackPointer < floorStackTrigger.load(std::memory_order_relaxed)) FloorPauseOrRaise();
}

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorYield() {
    if (floorStackTrigger.load(std::memory_order_relaxed) == kPauseRequested ||
        platform::TickCount() != floorLastTick.load(std::memory_order_relaxed))
        FloorPauseOrPoll();
}

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorLockObject(ObjectHeader* object) {
    if (object && object->referenceCount != 0) ++object->referenceCount;
}

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorUnlockObject(ObjectHeader* object) {
    if (object && object->referenceCount > 0 && --object->referenceCount == 0) FloorDestroy(object);
}

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorLockString(StringStorage* string) {
    if (string) ++string->referenceCount;
}

[[QZ_OPAQUE, gnu::aligned(kHotRoutineAlignment)]] void FloorUnlockString(StringStorage* string) {
    if (string && --string->referenceCount == 0) FloorFree(string);
}

uint32_t FloorElementSize(const ArrayHeader* array) {
    return array->elementClass == ElementClass::Double ? sizeof(double) : sizeof(uint32_t);
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void* FloorFindElement(ArrayHeader* array, int32_t subscript) {
    if (!array || array->dimensionCount != 1) return FloorRaise();
    uint32_t count = static_cast<uint32_t>(array->UpperBounds()[0]) + 1;
    if (static_cast<uint32_t>(subscript) >= count) return FloorRaise();
    return array->data + FloorElementSize(array) * subscript;
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] void* FloorFindElement(ArrayHeader* array, int32_t first,
                                                                          int32_t second) {
    if (!array || array->dimensionCount != 2) return FloorRaise();
    uint32_t firstCount = static_cast<uint32_t>(array->UpperBounds()[0]) + 1;
    uint32_t secondCount = static_cast<uint32_t>(array->UpperBounds()[1]) + 1;
    if (static_cast<uint32_t>(first) >= firstCount || static_cast<uint32_t>(second) >= secondCount) return FloorRaise();
    return array->data + FloorElementSize(array) * (first + firstCount * second);
}

[[gnu::noipa, gnu::aligned(kHotRoutineAlignment)]] VtableEntry* FloorLookupInterfaceVtable(
    ObjectHeader* object, ClassRecord* interfaceRecord) {
    if (!object) return static_cast<VtableEntry*>(FloorRaise());
    for (const InterfaceTableEntry& entry : object->classRecord->Interfaces()) {
        if (entry.interfaceRecord == interfaceRecord) return entry.vtable;
    }
    return static_cast<VtableEntry*>(FloorRaise());
}

// The loops. The counted things keep one reference of their own, so that an unlock never frees them.
ObjectHeader object = {0, nullptr, nullptr, nullptr, 1, nullptr, 0};
StringStorage string = {1, nullptr, 0, 0, UnknownEncoding};

// Subscripts run through the elements, as a loop over an array does. A vector of Integers and a matrix of Doubles, so
// that both sizes of element are taken.
constexpr uint32_t kExtent = 8;
constexpr int32_t kLastSubscript = kExtent - 1;
double elements[kExtent * kExtent];

int32_t FirstSubscript(uint32_t call) { return call % kExtent; }
int32_t SecondSubscript(uint32_t call) { return call / kExtent % kExtent; }

struct {
    ArrayHeader header;
    int32_t upperBound;
} vector = {{1, ElementClass::Word, 1, reinterpret_cast<std::byte*>(elements)}, kLastSubscript};

struct {
    ArrayHeader header;
    int32_t upperBounds[2];
} matrix = {{1, ElementClass::Double, 2, reinterpret_cast<std::byte*>(elements)}, {kLastSubscript, kLastSubscript}};

// The class implements three interfaces of one method each, and a call asks for the second, so that the walk takes a
// step.
constexpr int kInterfaceCount = 3;
ClassRecord interfaces[kInterfaceCount];
VtableEntry interfaceVtables[kInterfaceCount][1];

struct {
    ClassRecord record;
    InterfaceTableEntry entries[kInterfaceCount];
} implementingClass;

ObjectHeader implementing = {0, nullptr, &implementingClass.record, nullptr, 1, nullptr, 0};
ClassRecord* const soughtInterface = &interfaces[1];

void FillInterfaceTable() {
    implementingClass.record.interfaceCount = kInterfaceCount;
    for (int i = 0; i < kInterfaceCount; ++i) implementingClass.entries[i] = {&interfaces[i], 1, interfaceVtables[i]};
}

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

[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FindElementLoop(int calls) {
    for (int i = 0; i < calls; ++i) RuntimeFindArrayElement(&vector.header, FirstSubscript(i));
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorFindElementLoop(int calls) {
    for (int i = 0; i < calls; ++i) FloorFindElement(&vector.header, FirstSubscript(i));
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FindElement2Loop(int calls) {
    for (int i = 0; i < calls; ++i) RuntimeFindArrayElement(&matrix.header, FirstSubscript(i), SecondSubscript(i));
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorFindElement2Loop(int calls) {
    for (int i = 0; i < calls; ++i) FloorFindElement(&matrix.header, FirstSubscript(i), SecondSubscript(i));
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void InterfaceLoop(int calls) {
    for (int i = 0; i < calls; ++i) RuntimeLookupInterfaceVtable(&implementing, soughtInterface);
}
[[gnu::noinline, gnu::aligned(kHotRoutineAlignment)]] void FloorInterfaceLoop(int calls) {
    for (int i = 0; i < calls; ++i) FloorLookupInterfaceVtable(&implementing, soughtInterface);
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
    {"element, one dimension", FindElementLoop, FloorFindElementLoop, {}, {}, {}},
    {"element, two dimensions", FindElement2Loop, FloorFindElement2Loop, {}, {}, {}},
    {"interface vtable", InterfaceLoop, FloorInterfaceLoop, {}, {}, {}},
};

// A floor that found other elements or another vtable would not be doing the routine's work.
bool FloorsAgree() {
    for (int32_t i = 0; i <= kLastSubscript; ++i) {
        if (RuntimeFindArrayElement(&vector.header, i) != FloorFindElement(&vector.header, i)) return false;
        for (int32_t j = 0; j <= kLastSubscript; ++j) {
            if (RuntimeFindArrayElement(&matrix.header, i, j) != FloorFindElement(&matrix.header, i, j)) return false;
        }
    }
    return RuntimeLookupInterfaceVtable(&implementing, soughtInterface) ==
               FloorLookupInterfaceVtable(&implementing, soughtInterface) &&
           FloorLookupInterfaceVtable(&implementing, soughtInterface) == interfaceVtables[1];
}

double NanosecondsPerCall(void (*loop)(int calls)) {
    std::clock_t start = std::clock();
    loop(kCallsInASample);
    return kNanosecondsInASecond * (std::clock() - start) / CLOCKS_PER_SEC / kCallsInASample;
}

double Percentile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    return values[static_cast<size_t>(fraction * (values.size() - 1))];
}

bool agree = false;

void MeasureInRun() {
    FillInterfaceTable();
    agree = FloorsAgree();
    if (!agree) return;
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
    if (!agree) {
        std::printf("a floor finds other elements or another vtable than its routine\n");
        return false;
    }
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
