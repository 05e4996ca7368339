/*
 * Checks how exceptions are raised, passed on, landed and reported, with the test bodies run as
 * scripts through RunScript. CallFrom puts an assembled caller between the test and the raise and
 * tells whether control landed in its handler, and RaisedBy turns such a landing into a class
 * name. A raise first returns to its C++ caller and lands afterwards. The memory tests steer
 * Heap::failFrom, which is global and has to be set back after use.
 */
#include <thread>

#include "Harness.h"
#include "runtime/Arrays.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Checkpoints.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "runtime/Variants.h"

namespace qz::test {
namespace {

const Events kUnhandled = {"error 2 at 0"};

void RaiseTwoFramesDown() { RuntimeFindArrayElement(nullptr, 0); }

TEST(Raise, LandsInTheHandlerWithAReferenceInItsVariable) {
    for (CallSite site : {CallSite::Handler, CallSite::FarVariable, CallSite::NoArguments}) {
        Events events = RunScript([&] {
            EXPECT_FALSE(CallFrom(site, [] {}).landed);

            Landing landing = CallFrom(site, RaiseTwoFramesDown);
            ASSERT_TRUE(landing.landed && landing.exception);
            EXPECT_EQ(landing.exception->referenceCount, 1);
            EXPECT_EQ(landing.exception->classRecord, LookUpBuiltInClass(BuiltInClass::OutOfBoundsException));
            EXPECT_TRUE(RuntimeObjectIsa(landing.exception, LookUpBuiltInClass(BuiltInClass::RuntimeException)));
            RuntimeUnlockObject(landing.exception);
        });
        EXPECT_EQ(events, Events());
    }
}

TEST(Raise, StoresNothingForAHandlerWithoutAVariable) {
    RunScript([] {
        // The local that the caller hands back was zeroed on entry, so a null exception shows that
        // the landing wrote nothing there.
        Landing landing = CallFrom(CallSite::NoVariable, RuntimeNilObject);
        EXPECT_TRUE(landing.landed);
        EXPECT_EQ(landing.exception, nullptr);
    });
}

TEST(Raise, PassesUncoveredCallsAndFramesOfAnySize) {
    RunScript([] {
        ObjectHeader* exception = RuntimeNewObject(NewClass());
        Landing outer = CallFrom(CallSite::Handler, [&] {
            Landing inner = CallFrom(CallSite::FarVariable, [&] {
                EXPECT_FALSE(CallFrom(CallSite::NoHandler, [&] { RuntimeRaiseException(exception); }).landed);
            });
            volatile char largeFrame[20000];
            largeFrame[0] = inner.landed;
            if (largeFrame[0]) RuntimeReraiseException(inner.exception);
        });
        EXPECT_EQ(outer.exception, exception);
        // RuntimeNewObject gave one reference and the landings in inner and outer one each, which
        // makes 3, as the reraise leaves the inner handler's reference alone.
        ASSERT_EQ(exception->referenceCount, 3);
        for (int i = 0; i < 3; ++i) RuntimeUnlockObject(exception);
    });
}

TEST(Raise, OfNilIsANilObjectException) {
    RunScript([] { EXPECT_EQ(RaisedBy([] { RuntimeRaiseException(nullptr); }), "NilObjectException"); });
}

TEST(Raise, BeforeAnEarlierOneHasLandedIsDropped) {
    Events events = RunScript([] {
        Landing outer = CallFrom(CallSite::Handler, [] {
            // The second raise comes while the first is still on its way, so the handler gets
            // NilObjectException. If the second were kept for later, it could land in outer.
            auto raiseTwice = [] {
                RuntimeNilObject();
                RaiseTwoFramesDown();
            };
            EXPECT_EQ(RaisedBy(raiseTwice), "NilObjectException");
        });
        EXPECT_FALSE(outer.landed);
    });
    EXPECT_EQ(events, Events());
}

TEST(Raise, WithoutAHandlerIsReportedToItsOwnRunAlone) {
    Events outerEvents = RunScript([] {
        Landing outer = CallFrom(CallSite::Handler, [] {
            // The inner run sits on the same stack, inside the call that outer's handler covers,
            // yet its exception must stop at the inner run's edge.
            EXPECT_EQ(RunScript([] { CallFrom(CallSite::NoHandler, RuntimeNilObject); }), kUnhandled);
        });
        EXPECT_FALSE(outer.landed);
    });
    EXPECT_EQ(outerEvents, Events());
}

// Passes the exception on from each level, as a routine's default handler does.
void RecurseUntilRaised(int& depth) {
    ++depth;
    ObjectHeader* exception = CallFrom(CallSite::Handler, RuntimeCheckStack).exception;
    if (!exception) exception = CallFrom(CallSite::Handler, [&] { RecurseUntilRaised(depth); }).exception;
    // The recursion ends only with an exception, so the pointer is not null here. The reraise
    // takes its own reference, and this level's is given up after it, so that the object outlives
    // the handover.
    RuntimeReraiseException(exception);
    RuntimeUnlockObject(exception);
}

TEST(StackCheck, StopsEndlessRecursionOnAnyThread) {
    auto overflow = [] {
        int depth = 0;
        RunScript([&] { EXPECT_EQ(RaisedBy([&] { RecurseUntilRaised(depth); }), "StackOverflowException"); });
        EXPECT_GT(depth, 100);
    };
    overflow();
    // A new thread has its stack elsewhere, so limits taken from the first thread would not fit
    // it.
    std::thread(overflow).join();
}

// The records of a script's classes are made where nothing tests for them.
TEST(OutOfMemory, EndsTheRunWithOneReportWhereAClassCannotBeHad) {
    // NewClass takes one block and RuntimeNewVtable the other. With 0 successes the first is
    // refused, with 1 the second, and with 2 the body reaches its end, which confirms the count.
    constexpr int kAllocations = 2;
    for (int successes = 0; successes <= kAllocations; ++successes) {
        bool reachedEnd = false;
        Events events = RunScript([&] {
            Heap::failFrom = Heap::allocations + successes;
            NewClass();
            RuntimeNewVtable(2);
            reachedEnd = true;
        });
        // Set back outside the run, since a refused block leaves the body before its last line.
        Heap::failFrom = INT32_MAX;
        EXPECT_EQ(reachedEnd, successes == kAllocations) << successes;
        EXPECT_EQ(events, reachedEnd ? Events() : Events{"error 10 at 0"}) << successes;
    }
}

// However full memory is, a handler gets the exception that the run made as it began, as often as memory runs out, and
// one that no handler takes is reported as a want of memory.
TEST(OutOfMemory, IsRaisedWhereNoOtherExceptionCanBeHad) {
    const Action raises[] = {
        RaiseTwoFramesDown,
        RuntimeNilObject,
        [] { RuntimeUnlockObject(reinterpret_cast<ObjectHeader*>(intToVariant(1))); },
    };
    bool reachedEnd = false;
    Events events = RunScript([&] {
        // Too large for the run's pool of objects, where the exception that the run made has left room.
        ClassRecord* record = NewClass();
        record->instanceSize = ObjectPool::kLargestPooledSize + ObjectPool::kGrain;
        Heap::failFrom = Heap::allocations;
        for (const Action& raise : raises) {
            // The second time shows that the exception made with the run can be raised again after
            // RaisedBy has unlocked it.
            for (int time = 0; time < 2; ++time) EXPECT_EQ(RaisedBy(raise), "OutOfMemoryException");
        }
        EXPECT_EQ(RaisedBy([&] { RuntimeNewObject(record); }), "OutOfMemoryException");
        // This is reported, but the body still goes on to the lines below.
        CallFrom(CallSite::NoHandler, RaiseTwoFramesDown);
        Heap::failFrom = INT32_MAX;
        reachedEnd = true;
    });
    Heap::failFrom = INT32_MAX;
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(events, Events{"error 10 at 0"});
}

TEST(OutOfMemory, LeavesARunThatCannotHaveItsExceptionUnstarted) {
    bool started = false;
    // Set before the run exists, so the first counted block it asks for is refused.
    Heap::failFrom = Heap::allocations;
    Events events = RunScript([&] { started = true; });
    Heap::failFrom = INT32_MAX;
    EXPECT_FALSE(started);
    EXPECT_EQ(events, Events{"error 10 at 0"});
}

}  // namespace
}  // namespace qz::test
