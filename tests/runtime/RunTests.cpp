/*
 * Runs small lambdas as scripts and compares the events that a RecordingSink gathers with those
 * expected, along with reference and heap counts. A RunRecord ties a sink to a run; a pause is
 * requested on the record, taken at the script's next safe point, and the sink's onPause decides
 * whether the run goes on or is abandoned. The pause tests share the table kSafePoints and the
 * string kOne, so a reference leaked by one would show in another. The tests of strings, colors
 * and symbols call the runtime directly and enter a run only where something may be raised or a
 * class is looked up.
 */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "Harness.h"
#include "platform/Clock.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Checkpoints.h"
#include "runtime/Colors.h"
#include "runtime/RuntimeSymbolTable.h"
#include "runtime/Strings.h"

namespace qz::test {
namespace {

const CountedString kOne("1", UTF8Encoding);
const CountedString kTwo("2", UTF8Encoding);

TEST(Run, NestedInAnEventLeavesTheOuterRunAsItWas) {
    RecordingSink outer;
    // The handler fires while the outer run is inside Print, so the inner run begins and ends in
    // the middle of an outer call.
    outer.onPrint = [] {
        auto inner = [] {
            LookUpBuiltInClass(BuiltInClass::Variant);
            Print(kTwo.Storage());
            // This must end the inner run alone: had it ended the outer one too, the second "1"
            // would be missing below.
            RuntimeExit();
        };
        EXPECT_EQ(RunScript(inner), Events{"2"});
    };
    RunRecord run(outer);
    Execute(run, [] {
        ClassRecord* variant = LookUpBuiltInClass(BuiltInClass::Variant);
        Print(kOne.Storage());
        Print(kOne.Storage());
        // The inner run has looked up the same class and has ended by now, so an equal pointer and
        // a readable name show that the outer run kept its own record.
        EXPECT_EQ(LookUpBuiltInClass(BuiltInClass::Variant), variant);
        EXPECT_EQ(CountedString::Share(variant->name).View(), "Variant");
    });
    EXPECT_EQ(outer.events, (Events{"1", "1"}));
}

// Print and Input take an argument, so they are wrapped to fit an Action.
const Action kSafePoints[] = {RuntimeCheckStack, ZOVAYieldToQZ, [] { Print(kOne.Storage()); },
                              [] { Input(kOne.Storage()); }};

TEST(Pause, IsHonouredOnceAtEverySafePointUnlessCancelled) {
    for (const Action& safePoint : kSafePoints) {
        RecordingSink sink;
        RunRecord run(sink);
        // Made before the run starts, so the first safe point inside it finds the request waiting.
        run.RequestPause();
        Execute(run, [&] {
            EXPECT_EQ(RaisedBy(safePoint), "");
            safePoint();
            run.RequestPause();
            run.CancelPauseRequest();
            safePoint();
        });
        // The safe point is called three times: the first takes the pause, the second finds no
        // request, and the third finds one that was cancelled. Only "pause" is counted because
        // Print and Input add events of their own.
        EXPECT_EQ(std::ranges::count(sink.events, "pause"), 1);
    }
}

// The dying object is left alive, and its memory goes with the run's.
TEST(Pause, CanAbandonTheRunFromInsideAFinaliser) {
    // The finaliser below captures nothing, so it reaches the safe point through a static.
    static const Action* pausingCall;
    for (const Action& safePoint : kSafePoints) {
        int liveBefore = Heap::liveBlocks;
        pausingCall = &safePoint;
        RecordingSink sink;
        sink.onPause = [] { return AfterPause::Abandon; };
        RunRecord run(sink);
        Execute(run, [&] {
            ObjectHeader* dying =
                RuntimeNewObject(NewClass([](ObjectHeader*) { CallFrom(CallSite::Handler, *pausingCall); }));
            run.RequestPause();
            // Drops the only reference, which runs the finaliser, which calls the safe point,
            // where the pending pause abandons the run. Control must not come back to the next
            // line.
            RuntimeUnlockObject(dying);
            ADD_FAILURE() << "the run went on";
        });
        // A lone "pause" shows that Print and Input pause before they hand over their text.
        EXPECT_EQ(sink.events, Events{"pause"});
        EXPECT_EQ(Heap::liveBlocks, liveBefore);
        // An abandoned Print or Input must not leave its argument locked.
        EXPECT_EQ(kOne.Storage()->referenceCount, 1u);
    }
}

// Not a std::binary_semaphore, which was seen to hang on the Windows build.
class Turn {
public:
    // The flag is kept until someone waits for it, so a Give that comes before the Await is not
    // lost. Two in a row count as one.
    void Give() {
        std::lock_guard lock(mutex_);
        isGiven_ = true;
        given_.notify_one();
    }
    void Await() {
        std::unique_lock lock(mutex_);
        // Taking the flag and clearing it happen under one lock, so a Give lets a single Await
        // through; a spurious wake finds the flag unset and waits on.
        given_.wait(lock, [this] { return std::exchange(isGiven_, false); });
    }

private:
    std::mutex mutex_;
    std::condition_variable given_;
    bool isGiven_ = false;
};

TEST(Pause, LetsAnotherRunProceedBetweenSlicesOnAWorker) {
    Turn hostsTurn;
    Turn workersTurn;
    RecordingSink sliced;
    // Runs on the worker's thread, in the middle of the sliced script: it hands over to the host
    // and blocks until the next slice.
    sliced.onPause = [&] {
        hostsTurn.Give();
        workersTurn.Await();
        return AfterPause::Continue;
    };
    RunRecord run(sliced);
    std::thread worker([&] {
        // Holds the worker back until the first pause has been requested, or the first "1" could
        // come before any pause.
        workersTurn.Await();
        Execute(run, [] {
            Print(kOne.Storage());
            Print(kOne.Storage());
        });
        // The third slice reaches the end of the script and not a pause, so this releases the
        // host's last Await.
        hostsTurn.Give();
    });

    Events hostEvents = RunScript([&] {
        for (int slice = 0; slice < 3; ++slice) {
            {
                // The scope closes before the host prints, so that the "2" goes to the host's own
                // sink.
                CurrentRunScope scope(run);
                run.RequestPause();
                workersTurn.Give();
                hostsTurn.Await();
            }
            Print(kTwo.Storage());
        }
    });
    // The worker writes to sliced.events, so it has to be finished before they are read.
    worker.join();
    EXPECT_EQ(sliced.events, (Events{"pause", "1", "pause", "1"}));
    EXPECT_EQ(hostEvents, (Events{"2", "2", "2"}));
}

TEST(Yield, PollsAtMostOnceATick) {
    RecordingSink sink;
    RunRecord run(sink);
    uint32_t start = platform::TickCount();
    Execute(run, [&] {
        while (sink.polls < 5) ZOVAYieldToQZ();
    });
    // The first poll may come at once, so five polls span at least four ticks. The unsigned
    // difference stays right if the counter wraps in between.
    EXPECT_GE(static_cast<int32_t>(platform::TickCount() - start), sink.polls - 1);
}

TEST(InputAndPrint, SpeakUTF8) {
    // A lone byte E9 without a known encoding has to reach the sink as the two bytes of "é" in
    // UTF-8.
    CountedString latin1("\xE9", UnknownEncoding);
    RecordingSink sink;
    RunRecord run(sink);
    Execute(run, [&] {
        Print(latin1.Storage());
        Print(nullptr);
        EXPECT_EQ(Input(nullptr), nullptr);

        sink.answer = CountedString("42", UnknownEncoding);
        CountedString answer = CountedString::Adopt(Input(latin1.Storage()));
        EXPECT_EQ(answer.View(), "42");
        EXPECT_EQ(answer.Encoding(), UTF8Encoding);
    });
    // Two prints and two prompts: a null string is reported as empty text and not left out.
    EXPECT_EQ(sink.events, (Events{"é", "", "", "é"}));
}

TEST(Strings, BorrowTheirArgumentsAndGiveOneReference) {
    StringStorage* abc = RuntimeBuildString("abcdef", 3);
    EXPECT_EQ(abc->encoding, UnknownEncoding);
    // A negative length gives null and not an empty string.
    EXPECT_EQ(RuntimeBuildString("abc", -1), nullptr);
    EXPECT_EQ(Take(RuntimeAddString(abc, abc)), "abcabc");
    EXPECT_EQ(RuntimeStringCompare(abc, CountedString("ABC").Storage()), 0);
    EXPECT_EQ(RuntimeStringCompare(nullptr, abc), -1);

    RuntimeLockUnlockStrings(abc, abc);
    EXPECT_EQ(abc->referenceCount, 1u);
    // Joining with null hands back the other string itself with one more reference, not a copy.
    EXPECT_EQ(RuntimeAddString(nullptr, abc), abc);
    EXPECT_EQ(abc->referenceCount, 2u);
    // The first argument is locked and the second unlocked, and either may be null.
    RuntimeLockUnlockStrings(nullptr, abc);
    EXPECT_EQ(abc->referenceCount, 1u);
    RuntimeUnlockString(abc);
}

// The pool tells the address sanitizer which of its blocks are free, so that it catches a lock or an unlock of a string
// that was given back.
TEST(Strings, ThatAreDeadAreWatchedByTheSanitizer) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the address sanitizer watches the pool";
#endif
    StringStorage* dead = RuntimeBuildString("abc", 3);
    RuntimeUnlockString(dead);
    // Each statement dies in a child process, so one dead string serves all three checks.
    EXPECT_DEATH(RuntimeLockString(dead), "use-after-poison");
    EXPECT_DEATH(RuntimeUnlockString(dead), "use-after-poison");
    EXPECT_DEATH(RuntimeLockUnlockStrings(nullptr, dead), "use-after-poison");
}

TEST(Strings, RaiseWhenAJoinIsTooLong) {
    char buffer[2] = {};
    // Twice 1 << 30 is 2147483648, one more than INT32_MAX, so the join has to raise before it
    // copies.
    StringStorage huge = {1, buffer, INT32_MAX, 1 << 30, ASCIIEncoding};  // its text is never reached
    RunScript([&] { EXPECT_EQ(RaisedBy([&] { RuntimeAddString(&huge, &huge); }), "OutOfMemoryException"); });
}

TEST(Colors, GiveTheirComponents) {
    EXPECT_EQ(readColorRed(0x102030), 0x10);
    EXPECT_EQ(readColorGreen(0x102030), 0x20);
    EXPECT_EQ(readColorBlue(0x102030), 0x30);
    EXPECT_DOUBLE_EQ(readColorCyan(0x0033FF), 1);
    EXPECT_DOUBLE_EQ(readColorMagenta(0x0033FF), 0.8);
    EXPECT_DOUBLE_EQ(readColorYellow(0x0033FF), 0);

    // Hue is listed in degrees but read as a fraction of a turn. For 0x336699 the largest part is
    // 153 and the spread 102, so saturation is 102 / 153, value 153 / 255 and hue 240 - 60 * 51 /
    // 102 = 210. Greys have no spread and give hue 0; 0xFF0033 comes to -12 and wraps to 348.
    struct {
        uint32_t color;
        double degrees, saturation, value;
    } cases[] = {{0x000000, 0, 0, 0},   {0x666666, 0, 0, 0.4}, {0xFF0000, 0, 1, 1},           {0xFFFF00, 60, 1, 1},
                 {0x00FF33, 132, 1, 1}, {0xFF00FF, 300, 1, 1}, {0x336699, 210, 2.0 / 3, 0.6}, {0xFF0033, 348, 1, 1}};
    for (auto [color, degrees, saturation, value] : cases) {
        EXPECT_DOUBLE_EQ(readColorHue(color), degrees / 360) << std::hex << color;
        EXPECT_DOUBLE_EQ(readColorSaturation(color), saturation) << std::hex << color;
        EXPECT_DOUBLE_EQ(readColorValue(color), value) << std::hex << color;
    }
}

TEST(SymbolTable, GivesEachRoutineOneNameButTheStackCheck) {
    auto table = BuildRuntimeSymbolTable();
    std::set<uintptr_t> addresses;
    // The set drops repeats, so 79 names over 78 addresses leave exactly one routine with two
    // names.
    for (const auto& [name, address] : *table) addresses.insert(address);
    EXPECT_EQ(table->Count(), 79);
    EXPECT_EQ(addresses.size(), 78u);
    EXPECT_EQ(table->Lookup("runtimestackcheck"), reinterpret_cast<uintptr_t>(RuntimeCheckStack));
    EXPECT_EQ(table->Lookup("StringToCString"), std::nullopt);
}

TEST(SymbolTable, BindsEachLookupToTheClassOfItsName) {
    auto table = BuildRuntimeSymbolTable();
    int exceptionClasses = 0;
    for (const auto& symbol : *table) {
        if (!symbol.key.View().ends_with("ExceptionLookup")) continue;
        ++exceptionClasses;
        // Class records belong to a run, so each lookup is called inside a new one.
        RunScript([&] {
            ClassRecord* record = reinterpret_cast<ClassRecord* (*)()>(symbol.value)();
            EXPECT_EQ(Concatenate(CountedString::Share(record->name), "Lookup").View(), symbol.key.View());
            ClassRecord* root = LookUpBuiltInClass(BuiltInClass::RuntimeException);
            EXPECT_EQ(record->superclass, record == root ? nullptr : root);
        });
    }
    // Keeps the loop from passing because its filter matched nothing.
    EXPECT_EQ(exceptionClasses, 7);
}

}  // namespace
}  // namespace qz::test
