// PartialRun: pausing, continuing and abandoning a run. How far a slice gets is up to the scheduler, so nothing here
// depends on it.
#include <thread>

#include "engine/EngineTest.h"
#include "engine/ThreadResources.h"
#include "platform/FloatingPoint.h"

namespace qz::standin {
namespace {

// The first parks itself, and the second has to be suspended. The last two are hardly ever in their own code.
constexpr const char* kEndlessScripts[] = {
    "Do\nLoop",
    "#pragma disableBackgroundTasks\nDo\nLoop",
    "#pragma disableBackgroundTasks\nWhile True\nWend",
    "again:\nGoTo again",
    "Sub F(n As Integer)\n#pragma StackOverflowChecking False\nIf n = 0 Then Return\nF n - 1\nF n - 1\nEnd Sub\nF 99",
    "Dim a(0) As Integer\n#pragma disableBackgroundTasks\nDo\na(0) = a(0) + 1\nLoop",
    "Dim s As String\ns = \"a\"\nagain:\ns = Left(s + s, 500000)\nGoTo again",
    "Dim a(50000) As Integer\n#pragma disableBackgroundTasks\nDo\na.Sort\nLoop",
};

using Slices = EngineTest;

// Strings are not counted, because those of an abandoned run leak.
class Abandoning : public EngineTest {
protected:
    Abandoning() : EngineTest({.countStrings = false}) {}
};

void SliceUntilItPrints(Script& script) {
    for (size_t before = script.Printed().size(); script.Printed().size() == before;) {
        script.PartialRun(0);
        ASSERT_NE(script.State(), ScriptState::Failed);
    }
}

TEST_F(Slices, AScriptThatEndsWithItsSliceRunsOnce) {
    constexpr int kRuns = 500;
    Script script("Print \"once\"");
    for (int run = 0; run < kRuns; ++run) script.RunInSlices(0);
    EXPECT_EQ(script.Printed().size(), size_t{kRuns});
}

TEST_F(Slices, TheLongestEndsWithTheScriptAndRaisesEventsOnTheWorker) {
    Script script("Print \"\"");
    std::thread::id printer = std::this_thread::get_id();
    script.Instance().On("Print", [&] { printer = std::this_thread::get_id(); });
    script.PartialRun(-1);
    EXPECT_EQ(script.State(), ScriptState::Finished);
    EXPECT_NE(printer, std::this_thread::get_id());
}

TEST_F(Slices, NeverEndInsideAHostRoutine) {
    std::atomic<bool> inside = false;
    host.DefineClass("Ctx").AddMethod("Sub Linger(c As Ctx)", [&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        inside = false;
    });
    for (const char* source :
         {"Do\nLinger\nLoop", "again:\nLinger\nGoTo again", "#pragma disableBackgroundTasks\nDo\nLinger\nLoop"}) {
        Script script(source);
        script.SetContext(host.New("Ctx"));
        for (int slice = 0; slice < 5; ++slice) {
            script.PartialRun(1000);
            EXPECT_FALSE(inside) << source;
        }
        EXPECT_EQ(script.State(), ScriptState::Running);
    }
}

// The host ends the loop, so it has been suspended, with its registers in use, many times by then.
TEST_F(Slices, ASuspendedScriptContinuesExactlyWhereItWas) {
    bool done = false;
    host.DefineClass("Ctx").AddProperty(
        "Done As Boolean", [&] { return done; }, nullptr);
    Script script(R"(
        Dim i, sum As Integer
        Dim half As Double
        #pragma disableBackgroundTasks
        Do
          sum = 0
          half = 0
          For i = 1 To 20000
            sum = sum + i
            half = half + i / 2
          Next
          If sum <> 200010000 Or half <> 100005000 Then Print "wrong"
        Loop Until Done
        Print "done")");
    script.SetContext(host.New("Ctx"));
    for (int slice = 0; slice < 100; ++slice) script.PartialRun(0);
    done = true;
    script.RunInSlices(0);
    EXPECT_EQ(script.Printed(), Lines{"done"});
}

// The destructor of the global holds the run open after the report, for as many slices as the host likes.
TEST_F(Slices, ARunThatReportedAnErrorInAnEarlierSliceEndsFailed) {
    bool done = false;
    host.DefineClass("Ctx").AddProperty(
        "Done As Boolean", [&] { return done; }, nullptr);
    Script script(R"(
        Class Lingering
          Sub ~Lingering()
            Do
            Loop Until Done
            Print "destroyed"
          End Sub
        End Class
        Dim kept As Lingering
        kept = New Lingering
        Raise New RuntimeException)");
    script.SetContext(host.New("Ctx"));
    while (script.Unhandled().empty() && script.CompileErrors().empty()) script.PartialRun(0);
    for (int slice = 0; slice < 5; ++slice) script.PartialRun(0);
    EXPECT_EQ(script.Printed(), Lines());

    done = true;
    script.RunInSlices(0);
    EXPECT_EQ(script.Printed(), Lines{"destroyed"});
    EXPECT_EQ(script.Unhandled(), Lines{"RuntimeException"});
    EXPECT_EQ(script.State(), ScriptState::Failed);
}

// The x87 unit's precision decides this product. What the SSE unit is told of numbers too small to be normal leaves
// the compile of its constants as it is.
constexpr platform::FloatingPointControls kSettings[] = {{0x27F, 0x1F80}, {0x37F, 0x9F80}, {0x27F, 0x1FC0}};
constexpr char kProduct[] = R"(
    Function Product() As String
      Dim a, b, c As Double
      a = 1.1531731123893476
      b = 1.3905896822340258
      c = a * b
      Return Str((c - 1.6035906319183253) * 1e16)
    End Function
    )";

// Puts back the test's own settings.
class FloatingPointSettings {
public:
    ~FloatingPointSettings() { platform::LoadFloatingPointControls(original_); }
    void Set(const platform::FloatingPointControls& controls) { platform::LoadFloatingPointControls(controls); }

private:
    platform::FloatingPointControls original_ = platform::ReadFloatingPointControls();
};

// Whatever the host sets before a slice holds for that slice, for the script and for the host's routines that it
// calls. This script parks itself between slices, as it asks the host at every pass.
TEST_F(Slices, ComputeWithTheFloatingPointSettingsOfTheThreadThatGivesThem) {
    FloatingPointSettings settings;
    Lines expected;
    for (const auto& controls : kSettings) {
        settings.Set(controls);
        Script once(std::string(kProduct) + "Print Product");
        once.Run();
        expected.push_back(once.Printed().at(0));
    }
    ASSERT_NE(expected[0], expected[1]);

    int32_t turn = 0;
    platform::FloatingPointControls seen;
    host.DefineClass("Ctx").AddProperty(
        "Turn As Integer",
        [&] {
            seen = platform::ReadFloatingPointControls();
            return turn;
        },
        nullptr);
    Script script(std::string(kProduct) + R"(
        Dim taken As Integer
        Do
          If Turn <> taken Then
            taken = Turn
            Print Product
          End If
        Loop Until taken = 3)");
    script.SetContext(host.New("Ctx"));
    for (size_t slices = 0; slices < std::size(kSettings); ++slices) {
        settings.Set(kSettings[slices]);
        turn = slices + 1;
        while (script.Printed().size() <= slices && script.State() != ScriptState::Finished) script.PartialRun(0);
        EXPECT_EQ(seen, kSettings[slices]) << turn;
    }
    while (script.State() == ScriptState::Running) script.PartialRun(0);
    EXPECT_EQ(script.Printed(), expected);
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

TEST_F(Slices, TwoScriptsInTurnPrintWhatEachPrintsAlone) {
    const std::string kCommon = R"(
        Class Trouble
          Inherits RuntimeException
          Dim v As Variant
        End Class
        Sub Throw(text As String)
          Dim e As Trouble
          e = New Trouble
          e.v = text
          Raise e
        End Sub
        Sub Attempt(text As String)
          Throw text
        Exception e As Trouble
          Print e.v
        End Sub
        Dim i As Integer
        )";
    Script scripts[] = {Script(kCommon + "For i = 1 To 200\nAttempt Str(i)\nNext"),
                        Script(kCommon + "For i = 1 To 900\nAttempt Hex(-i)\nNext")};
    for (Script& script : scripts) script.PartialRun(0);
    for (bool running = true; std::exchange(running, false);) {
        for (Script& script : scripts) {
            if (script.State() != ScriptState::Running) continue;
            script.PartialRun(0);
            running = true;
        }
    }

    for (Script& script : scripts) {
        Script alone(script.Instance().Get<std::string>("Source"));
        alone.Run();
        EXPECT_GE(alone.Printed().size(), 200u);
        EXPECT_EQ(script.Printed(), alone.Printed());
    }
}

TEST_F(Abandoning, AnEndlessScriptPausesAndYieldsToANewSourceOnlyAfterReset) {
    for (const char* source : kEndlessScripts) {
        SCOPED_TRACE(source);
        Script script(source);
        for (int slice : {0, 0, 2000}) script.PartialRun(slice);
        script.SetSource("Print \"refused\"");
        script.SetContext(nullptr);
        EXPECT_EQ(host.TakeRaised(), Lines(2, kAlreadyRunning));
        EXPECT_EQ(script.State(), ScriptState::Running);

        script.Reset();
        script.SetSource("Print \"new\"");
        script.RunInSlices(0);
        EXPECT_EQ(script.Printed(), Lines{"new"});
    }
}

TEST_F(Abandoning, ResetKeepsAPausedRunAndRunStartsAfresh) {
    bool done = false;
    host.DefineClass("Ctx").AddProperty(
        "Done As Boolean", [&] { return done; }, nullptr);
    Script script(R"(
        Class Noisy
          Sub ~Noisy()
            Print "destroyed"
          End Sub
        End Class
        Dim n As Noisy
        If n = Nil Then n = New Noisy Else Print "stale"
        Print "started"
        Do
        Loop Until Done)");
    script.SetContext(host.New("Ctx"));

    SliceUntilItPrints(script);
    script.Reset();
    done = true;
    script.RunInSlices(0);
    EXPECT_EQ(script.Printed(), (Lines{"started", "destroyed"}));

    done = false;
    SliceUntilItPrints(script);
    done = true;
    script.Run();
    EXPECT_EQ(script.Printed(), (Lines{"started", "destroyed", "started", "started", "destroyed"}));
}

// Both scripts draw on the plug-in's one string pool, and the host on its own. The first builder parks itself; the
// second checks nothing, is mostly inside the string routines when its time is up, and has to be suspended.
TEST_F(Abandoning, APausedScriptHoldsNothingThatOthersNeed) {
    constexpr const char* kStringBuilders[] = {
        R"(
        Dim s As String
        Do
          s = Left("ab" + s, 400)
          If ReplaceAll(s, "ab", "") <> "" Then Print s
        Loop)",
        R"(
        Sub Build(n As Integer, s As String)
          #pragma StackOverflowChecking False
          If ReplaceAll(s, "ab", "") <> "" Then Print s
          If n = 0 Then Return
          Build n - 1, Left("ab" + s, 400)
          Build n - 1, s + "ab"
        End Sub
        Build 60, "")",
    };
    for (const char* source : kStringBuilders) {
        Script paused(source);
        Script other("Print Ucase(Input(\"\") + \"!\")");
        std::string answer;
        other.Instance().On("Input", [&] { return answer; });

        for (size_t slice = 0; slice < 1000; ++slice) {
            paused.PartialRun(0);
            answer.assign(slice % 400, 'x');
            other.Run();
            ASSERT_EQ(other.Printed().back(), std::string(slice % 400, 'X') + "!");
        }
        EXPECT_EQ(paused.State(), ScriptState::Running);
        EXPECT_EQ(paused.Printed(), Lines());
    }
}

TEST_F(Abandoning, LeavesNoThreadBehind) {
    auto abandon = [](int times) {
        for (int round = 0; round < times / 2; ++round) {
            Script script(kEndlessScripts[round % 2]);
            script.PartialRun(0);
            script.Reset();
            script.SetSource(kEndlessScripts[0]);
            script.PartialRun(0);
        }
    };

    // The first runs start the system's own threads, and fill its cache of stacks.
    abandon(4);
    int before = test::CountThreadResources();
    abandon(1000);
    EXPECT_LE(test::CountThreadResources(), before);
}

}  // namespace
}  // namespace qz::standin
