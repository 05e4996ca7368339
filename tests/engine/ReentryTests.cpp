// Handlers that turn on the script that called them, or run another.
#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

// The second Print reads an object made before the first. If a handler called by the first Print
// upset the run or its globals, the 2 would be missing or wrong.
constexpr char kTwoPrints[] = R"(
    Class Box
      Dim n As Integer
    End Class
    Dim b As Box
    b = New Box
    b.n = 2
    Print "1"
    Print Str(b.n))";

using Reentry = EitherWayTest;
// Each test runs twice: false is a plain Run, named Whole, and true is RunInSlices, named Sliced.
INSTANTIATE_TEST_SUITE_P(, Reentry, testing::Bool(), WayOfRunning);

TEST_P(Reentry, ARunningScriptRefusesToBeDisturbed) {
    Script script(kTwoPrints);
    Lines printed;
    script.Instance().On("Print", [&](std::string text) {
        printed.push_back(text);
        // Only the first Print disturbs the script. The second is there to show that the run went
        // on unharmed.
        if (text != "1") return;
        script.Reset();
        script.Run();
        script.PartialRun(0);
        script.SetSource("Print \"new\"");
        script.SetContext(nullptr);
        script.Precompile();
        // Inside a handler State reads Idle, although the run is under way.
        EXPECT_EQ(script.State(), ScriptState::Idle);
        script.Instance().Set("State", static_cast<int>(ScriptState::Running));
    });
    RunToEnd(script);

    // Seven attempts to interfere raise only four exceptions, so some are ignored silently. Taking
    // them here also empties the list, which TearDown expects to find empty.
    EXPECT_EQ(host.TakeRaised(), Lines(4, kAlreadyRunning));
    EXPECT_EQ(printed, (Lines{"1", "2"}));
    EXPECT_EQ(script.State(), ScriptState::Finished);
    EXPECT_EQ(script.Instance().Get<std::string>("Source"), kTwoPrints);
}

TEST_P(Reentry, AHandlerMayRunAnotherScriptEitherWay) {
    Script outer(kTwoPrints);
    Script inner(kTwoPrints);
    Lines printed;
    outer.Instance().On("Print", [&](std::string text) {
        printed.push_back(text);
        // The inner script runs whole inside the first Print and in slices inside the second. With
        // both ways for the outer one, every pairing of the two is covered.
        text == "1" ? inner.Run() : inner.RunInSlices(0);
    });
    RunToEnd(outer);
    EXPECT_EQ(printed, (Lines{"1", "2"}));
    EXPECT_EQ(inner.Printed(), (Lines{"1", "2", "1", "2"}));
    EXPECT_EQ(outer.State(), ScriptState::Finished);
    EXPECT_EQ(inner.State(), ScriptState::Finished);
}

TEST_P(Reentry, AnInnerScriptsExceptionStaysItsOwn) {
    Script outer("Sub S()\nPrint \"1\"\nException\nPrint \"caught\"\nEnd Sub\nS");
    // The exception is raised by a destructor, once the inner run lets go of its global s, while
    // the outer script is still inside its Print.
    Script inner(R"(
        Class Sore
          Sub ~Sore()
            Raise New RuntimeException
          End Sub
        End Class
        Dim s As Sore
        s = New Sore)");
    Lines printed;
    outer.Instance().On("Print", [&](std::string text) {
        printed.push_back(text);
        inner.Run();
    });
    RunToEnd(outer);
    EXPECT_EQ(inner.Unhandled(), Lines{"RuntimeException"});
    // The Exception block in S would catch anything raised within the outer script. That "caught"
    // is absent shows that the inner exception did not cross over.
    EXPECT_EQ(printed, Lines{"1"});
    EXPECT_EQ(outer.Unhandled(), Lines());
    EXPECT_EQ(outer.State(), ScriptState::Finished);
}

TEST_P(Reentry, ACompilerErrorHandlerMayCompileAnotherScript) {
    Script faulty("Missing\nAbsent");
    Lines printed;
    faulty.Instance().On("CompilerError", [&](int line, int, std::string) {
        Script other("Print \"" + std::to_string(line) + "\"");
        other.Run();
        printed.push_back(other.Printed().at(0));
    });
    RunToEnd(faulty);
    EXPECT_EQ(printed, (Lines{"0", "1"}));
    EXPECT_EQ(faulty.State(), ScriptState::Failed);
}

// The method is called as the host's own code would call it, on a borrowed reference.
TEST_P(Reentry, AHandlerMayDropTheLastReference) {
    // A plain Object is used, so that this variable holds the only reference the test has to the
    // script.
    Object script = host.New("QzScript");
    script.Set("Source", kTwoPrints);
    Lines printed;
    script.On("Print", [&](std::string text) {
        printed.push_back(text);
        script = nullptr;
    });

    // The number given to GetMethod counts the object itself as a parameter: 2 for PartialRun with
    // its one argument, 1 for Run.
    const Method& method =
        GetParam() ? script.GetClass().GetMethod("PartialRun", 2) : script.GetClass().GetMethod("Run", 1);
    method.function.As<void(HostObject*, int32_t)>()(script.Pointer(), -1);
    // The second Print comes after the reference was dropped, so the engine has to stay alive
    // until its method returns.
    EXPECT_EQ(printed, (Lines{"1", "2"}));
}

// What a handler of an error event, or a member of the context, does to the engine that is calling it.
void Disturb(Script& script) {
    script.Run();
    script.PartialRun(0);
    script.SetSource("Print \"new\"");
    script.SetContext(nullptr);
    script.Precompile();
}

// Disturb makes five calls, but they raise four exceptions between them. Adding a call there may
// change this number.
constexpr int kRefusalsOfDisturb = 4;

using Callbacks = EngineTest;

TEST_F(Callbacks, RefuseToDisturbTheEngineThatCalledThem) {
    // Poke is defined once for all the cases, so it finds the script of the moment through this
    // pointer, which must be set before each run.
    Script* current = nullptr;
    host.DefineClass("Ctx").AddMethod("Sub Poke(c As Ctx)", [&] { Disturb(*current); });
    struct Case {
        const char* source;
        const char* event;  // none for the context's method
        int calls;
        ScriptState end;
    };
    // The expected exceptions are the calls times four: 4 for Poke, 8 for the two compile errors
    // and 4 for the unhandled exception.
    for (const Case& test : {Case{"Poke\nPrint \"after\"", nullptr, 1, ScriptState::Finished},
                             Case{"Missing\nAbsent", "CompilerError", 2, ScriptState::Failed},
                             Case{"Raise New RuntimeException", "RuntimeError", 1, ScriptState::Failed}}) {
        Script script(test.source);
        current = &script;
        script.SetContext(host.New("Ctx"));
        if (test.event) script.Instance().On(test.event, [&] { Disturb(script); });
        script.Run();

        EXPECT_EQ(host.TakeRaised(), Lines(test.calls * kRefusalsOfDisturb, kAlreadyRunning)) << test.source;
        EXPECT_EQ(script.Instance().Get<std::string>("Source"), test.source);
        // Only the first case prints. Its "after" shows that the script carries on once the
        // context's method has returned.
        EXPECT_EQ(script.Printed(), test.event ? Lines() : Lines{"after"});
        EXPECT_EQ(script.State(), test.end) << test.source;
    }
}

TEST_F(Callbacks, AnErrorHandlerMayDropTheLastReference) {
    struct Case {
        const char* source;
        const char* event;
        const char* method;
        int calls;
    };
    // With two compile errors the handler drops the reference at the first, and the second must
    // still be reported.
    for (const Case& test : {Case{"Missing\nAbsent", "CompilerError", "Precompile", 2},
                             Case{"Raise New RuntimeException", "RuntimeError", "Run", 1}}) {
        Object script = host.New("QzScript");
        script.Set("Source", test.source);
        int calls = 0;
        script.On(test.event, [&] {
            ++calls;
            script = nullptr;
        });
        // The pointer is read before the call, and the script is not touched afterwards, since the
        // handler has cleared the variable by then. The number of calls is all that is left to
        // check.
        script.GetClass().GetMethod(test.method, 1).function.As<void(HostObject*)>()(script.Pointer());
        EXPECT_EQ(calls, test.calls) << test.method;
    }
}

}  // namespace
}  // namespace qz::standin
