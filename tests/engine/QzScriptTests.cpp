// The class as an application sees it: its registration, its properties, its events and State.
#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

TEST(Registration, NeedsAHostOfVersionFourAndAHalf) {
    auto registeredAt = [](double version) {
        Host host({.version = version});
        host.Load(kScriptPlugin);
        return host.RegistrationLog();
    };
    EXPECT_EQ(registeredAt(4.49), Lines{"version 5"});
    EXPECT_EQ(registeredAt(4.5), (Lines{"version 5", "class QzScript", "class QzScriptException",
                                        "class QzScriptAlreadyRunningException"}));
}

TEST(Registration, ABuiltinThatTheHostLacksIsUndeclared) {
    Host host;
    host.Withhold("RuntimeHex");
    host.Load(kScriptPlugin);

    Script lacking("Print Hex(1)");
    lacking.Run();
    EXPECT_EQ(lacking.CompileErrors().at(0), (ScriptError{1, 11}));

    Script other("Print Str(Abs(-1))");
    other.Run();
    EXPECT_EQ(other.Printed(), Lines{"1"});
}

// The compiles of a process share the declarations of the built-ins. A routine of the script with the signature of one
// takes that declaration for its own, and must leave nothing in it for the next compile.
TEST(Registration, AScriptsTwinOfABuiltinChangesItForNoOtherCompile) {
    Host host;
    host.Load(kScriptPlugin);
    const char* twin =
        "Function Abs(val As Double) As Double\n  Const k = 5\n  Return val + k\nEnd Function\nPrint \"ok\"";
    for (int i = 0; i < 2; ++i) {
        Script script(twin);
        script.Run();
        EXPECT_EQ(script.CompileErrors(), Errors()) << "compile " << i;
        EXPECT_EQ(script.Printed(), Lines{"ok"});
    }

    Script caller("Const k = 2\nPrint Str(Abs(-k))");
    caller.Run();
    EXPECT_EQ(caller.Printed(), Lines{"2"});
}

// An engine gives the same built-in classes to each of its compiles. A script's subclasses of them, with fields,
// methods and events of their own, must leave nothing in them for the next script.
TEST(Registration, AScriptsExceptionClassesChangeTheBuiltInOnesForNoOtherCompile) {
    Host host;
    host.Load(kScriptPlugin);
    const std::string subclasses =
        "Class Refusal\n"
        "  Inherits OutOfBoundsException\n"
        "  Dim a, b As Integer\n"
        "  New Event Refused(why As String)\n"
        "  Function Sum() As Integer\n"
        "    Return a + b\n"
        "  End Function\n"
        "End Class\n"
        "Class Root\n"
        "  Inherits RuntimeException\n"
        "  Dim text As String\n"
        "  Sub Root(t As String)\n"
        "    text = t\n"
        "  End Sub\n"
        "End Class\n";
    const std::string raising = subclasses +
                                "Sub Raising(problem As RuntimeException)\n"
                                "  Raise problem\n"
                                "Exception r As Refusal\n"
                                "  Print Str(r.Sum)\n"
                                "Exception other As Root\n"
                                "  Print other.text\n"
                                "End Sub\n"
                                "Dim r As Refusal\n"
                                "r = New Refusal\n"
                                "r.a = 2\n"
                                "r.b = 3\n"
                                "Raising(r)\n"
                                "Raising(New Root(\"root\"))\n";
    const std::string builtIn =
        "Sub Sort(problem As RuntimeException)\n"
        "  Dim a(1) As Integer\n"
        "  If problem Is Nil Then a(2) = 1\n"
        "  Raise problem\n"
        "Exception b As OutOfBoundsException\n"
        "  Print \"bounds\"\n"
        "Exception n As NilObjectException\n"
        "  Print \"nil\"\n"
        "End Sub\n"
        "Sort(Nil)\n"
        "Sort(New NilObjectException)\n";
    auto alone = [](const std::string& source) {
        Script script(source);
        script.Run();
        return script.Printed();
    };
    const Lines raisingAlone = alone(raising);
    const Lines builtInAlone = alone(builtIn);
    ASSERT_EQ(raisingAlone, (Lines{"5", "root"}));
    ASSERT_EQ(builtInAlone, (Lines{"bounds", "nil"}));

    Script script;
    for (const std::string* source : {&raising, &builtIn, &raising, &subclasses, &builtIn}) {
        script.SetSource(*source);
        script.Run();
        EXPECT_EQ(script.CompileErrors(), Errors());
    }
    Lines expected = raisingAlone;
    expected.insert(expected.end(), builtInAlone.begin(), builtInAlone.end());
    expected.insert(expected.end(), raisingAlone.begin(), raisingAlone.end());
    expected.insert(expected.end(), builtInAlone.begin(), builtInAlone.end());
    EXPECT_EQ(script.Printed(), expected);
}

using Properties = EngineTest;

TEST_F(Properties, SourceIsKeptAsUTF8AndEndsAtANul) {
    Script script;
    script.Instance().Set("EncodingFont", "Geneva");
    script.Instance().Set("Source", CountedString("Print \"\xE9\"", UnknownEncoding));
    script.Instance().Set("Source", script.Instance().Get<CountedString>("Source"));
    EXPECT_EQ(script.Instance().Get<std::string>("Source"), "Print \"é\"");
    script.Run();

    using namespace std::string_view_literals;
    script.SetSource("Print \"before\"\n\0Print \"after\""sv);
    EXPECT_EQ(script.State(), ScriptState::Idle);
    script.Run();
    EXPECT_EQ(script.Printed(), (Lines{"é", "before"}));
}

using Running = EitherWayTest;
INSTANTIATE_TEST_SUITE_P(, Running, testing::Bool(), WayOfRunning);

TEST_P(Running, NoSourceAndAnEmptyOneSimplyFinish) {
    Script script;
    RunToEnd(script);
    EXPECT_EQ(script.State(), ScriptState::Finished);
    script.SetSource("");
    RunToEnd(script);
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

TEST_P(Running, EveryRunStartsFromZeroGlobals) {
    Script script("Dim n As Integer\nDim s As String\nn = n + 1\ns = s + \"x\"\nPrint s + Str(n)");
    script.Precompile();
    EXPECT_EQ(script.State(), ScriptState::Idle);
    RunToEnd(script);
    RunToEnd(script);
    EXPECT_EQ(script.Printed(), (Lines{"x1", "x1"}));
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

TEST_P(Running, InputAsksTheHandlerAndIsEmptyWithoutOne) {
    Script script("Print \"[\" + Input(\"é?\") + \"]\"");
    RunToEnd(script);
    script.Instance().On("Input", [](CountedString prompt) {
        EXPECT_EQ(prompt.View(), "é?");
        EXPECT_EQ(prompt.Encoding(), UTF8Encoding);
        return CountedString("\xFC", UnknownEncoding);
    });
    RunToEnd(script);
    EXPECT_EQ(script.Printed(), (Lines{"[]", "[ü]"}));
}

TEST_P(Running, CompileErrorsAreRaisedInOrderAndNothingRuns) {
    Script script("Print \"a\"\nMissing\nAbsent");
    RunToEnd(script);
    ASSERT_EQ(script.CompileErrors(), (Errors{{2, 11}, {3, 11}}));
    EXPECT_EQ(script.CompileErrors()[0].message, "Error found while compiling");
    EXPECT_EQ(script.Printed(), Lines());
    EXPECT_EQ(script.State(), ScriptState::Failed);
}

// The engine adds a line break of its own, and the end of the text lies after it. A block left open is still reported
// on the last line of the text as the host gave it, whether that ends in a line break or not.
TEST_P(Running, AnErrorAtTheEndOfTheTextIsOnItsLastLine) {
    const std::string lines = "Sub S()\n  Print \"a\"\n  Print \"b\"\n\n  Print \"c\"";
    const std::pair<std::string, int> cases[] = {
        {lines, 5}, {lines + "\n", 5}, {"If True Then" + lines.substr(7), 5}, {lines + "\n\n", 6}};
    for (const auto& [text, last] : cases) {
        Script script(text);
        RunToEnd(script);
        EXPECT_EQ(script.CompileErrors(), (Errors{{last, 1}})) << text;
    }
}

// Lines end in LF, CR or CR LF, and LF CR ends two. An error in the middle and a block left open at the end are on the
// lines that the text has in any of these forms, with a line end after the last line or without; after LF CR, the last
// line is the blank one that the CR ends.
TEST_P(Running, ErrorsAreOnTheirLinesWhateverEndsThem) {
    const struct {
        const char* lineEnd;
        int linesEach;
    } forms[] = {{"\n", 1}, {"\r", 1}, {"\r\n", 1}, {"\n\r", 2}};
    for (const auto& [lineEnd, linesEach] : forms) {
        const std::string text = std::string("Print \"a\"") + lineEnd + "nosuch" + lineEnd + "Print \"b\"" + lineEnd +
                                 "If True Then" + lineEnd + "  Print \"c\"";
        const int middle = 1 + linesEach;
        const int last = 1 + 4 * linesEach;
        for (const auto& [form, blankAtEnd] : {std::pair{text, 0}, {text + lineEnd, linesEach - 1}}) {
            Script script(form);
            RunToEnd(script);
            EXPECT_EQ(script.CompileErrors(), (Errors{{middle, 11}, {last + blankAtEnd, 1}}))
                << testing::PrintToString(form) << " ends " << testing::PrintToString(std::string(lineEnd));
        }
    }
}

// Line ends inside an escaped string belong to the string and open no lines, so an error in the middle and a block left
// open at the end are on the lines that the scanner gives them, whatever the line ends.
TEST_P(Running, LineEndsInsideAnEscapedStringAreNoLines) {
    const std::pair<std::string, Errors> cases[] = {
        {"Dim s As String\ns = \\\"a\rb\rc\"\nnosuch\nIf True Then\n  Print s\n", {{3, 11}, {5, 1}}},
        {"Dim s As String\ns = \\\"a\nb\nc\"\nnosuch\nIf True Then\n  Print s\n", {{3, 11}, {5, 1}}},
        {"Dim s As String\rs = \\\"a\rb\"\rIf True Then\r  Print s\r", {{4, 1}}},
        {"If True Then\n  Print \\\"a\r\n\r\nb\"\r\n", {{2, 1}}},
    };
    for (const auto& [text, errors] : cases) {
        Script script(text);
        RunToEnd(script);
        EXPECT_EQ(script.CompileErrors(), errors) << testing::PrintToString(text);
    }
}

// A comment is a line, even with nothing after it and no token of its own, and so are blanks after the last line end;
// only a line end that ends the text opens no line. A block left open is reported on the last line that the scanner
// counts, so after a plain string that a line end cuts off, whose line end is no line, that is one line less.
TEST_P(Running, ACommentOrBlanksAfterTheLastLineEndAreTheLastLine) {
    using namespace std::string_literals;
    const std::pair<std::string, Errors> cases[] = {
        {"If 1 = 1 Then\n' comment", {{2, 1}}},
        {"If 1 = 1 Then\n' comment\n", {{2, 1}}},
        {"Dim i As Integer\nFor i = 1 To 3\n  Print \"x\"\n// the end", {{4, 1}}},
        {"Dim i As Integer\nFor i = 1 To 3\n  Print \"x\"\n// the end\n", {{4, 1}}},
        {"If 1 = 1 Then\r' comment", {{2, 1}}},
        {"If 1 = 1 Then\r\n' comment", {{2, 1}}},
        {"If 1 = 1 Then\n\r' comment", {{3, 1}}},
        {"If 1 = 1 Then\n' comment\r\n", {{2, 1}}},
        {"If 1 = 1 Then\nREM the end", {{2, 1}}},
        {"If 1 = 1 Then\nRem", {{2, 1}}},
        {"If 1 = 1 Then\n'", {{2, 1}}},
        {"If 1 = 1 Then\n' a\n' b", {{3, 1}}},
        {"If 1 = 1 Then\n \t", {{2, 1}}},
        {"If 1 = 1 Then\n' comment\0more\n"s, {{2, 1}}},
        {"If 1 = 1 Then\n  Print \\\"a\nb\"\n' the end", {{3, 1}}},
        {"If 1 = 1 Then\r  Print \\\"a\rb\"\r' the end", {{3, 1}}},
        {"If 1 = 1 Then\n  Print \\\"a\n", {{2, 1}}},
        {"If 1 = 1 Then\n  Print \"a\"", {{2, 1}}},
        {"If 1 = 1 Then\n  Print \"a", {{2, 68}, {2, 1}}},
        {"If 1 = 1 Then\n  Print \"a\n", {{2, 68}, {2, 1}}},
        {"If 1 = 1 Then\n  Print \"a\n' the end", {{2, 68}, {2, 1}}},
    };
    for (const auto& [text, errors] : cases) {
        Script script(text);
        RunToEnd(script);
        EXPECT_EQ(script.CompileErrors(), errors) << testing::PrintToString(text);
    }
}

// What follows a NUL is as if absent, so the text ends right after its last token, and compiles as it would without it.
TEST_P(Running, ANulEndsTheTextAsItsLastByteWould) {
    using namespace std::string_view_literals;
    const std::pair<std::string_view, Lines> cases[] = {
        {"Print \"a\"\0"sv, {"a"}},
        {"Dim i As Integer\0i = 1\n"sv, {}},
        {"Print \"a\"\0Print \"b\""sv, {"a"}},
    };
    for (const auto& [text, printed] : cases) {
        Script script;
        script.SetSource(text);
        RunToEnd(script);
        EXPECT_EQ(script.CompileErrors(), Errors()) << testing::PrintToString(std::string(text));
        EXPECT_EQ(script.Printed(), printed);
    }
}

TEST_P(Running, NeitherNamesNorTheBodyHaveALimitOfLength) {
    const std::string stem(4999, 'n');
    std::string source = "Dim i, " + stem + "a, " + stem + "b As Integer\n";
    for (int line = 0; line < 10'000; ++line) source += "i = i + 1\n";
    Script script(source + stem + "a = i\nPrint Str(" + stem + "a) + \" \" + Str(" + stem + "b)");
    RunToEnd(script);
    EXPECT_EQ(script.Printed(), Lines{"10000 0"});
}

// No library is loaded, and no such routine may bind to one of ours of the same name, so the compiler refuses the call.
TEST_P(Running, ACallOfADeclaredRoutineIsAnErrorOnItsLine) {
    for (const char* body :
         {"Declare Sub Beep Lib \"x\" ()\nBeep", "Declare Sub Ping Lib \"x\" Alias \"Print\" (n As Integer)\nPing 1",
          "Declare Sub RuntimeUnlockObject Lib \"x\" (p As Integer)\nRuntimeUnlockObject 1"}) {
        Script script(std::string("Sub S()\n") + body + "\nEnd Sub\nS");
        RunToEnd(script);
        EXPECT_EQ(script.CompileErrors(), (Errors{{3, 11}})) << body;
        EXPECT_EQ(script.State(), ScriptState::Failed);
    }
}

TEST_P(Running, AnUnhandledExceptionFailsTheRunEvenIfDestructorsFollow) {
    Script script(R"(
        Class Noisy
          Sub ~Noisy()
            Dim i As Integer
            For i = 1 To 100000
            Next
            Print "destroyed"
          End Sub
        End Class
        Dim n As Noisy
        n = New Noisy
        Raise New OutOfBoundsException)");
    RunToEnd(script);
    EXPECT_EQ(script.Unhandled(), Lines{"RuntimeException"});
    EXPECT_EQ(script.Printed(), Lines{"destroyed"});
    EXPECT_EQ(script.State(), ScriptState::Failed);
}

TEST_P(Running, ErrorsShowInStateWithoutAHandler) {
    for (const char* source : {"Missing", "Raise New RuntimeException"}) {
        Script script(source);
        for (const char* event : {"CompilerError", "RuntimeError"}) script.Instance().On(event, nullptr);
        RunToEnd(script);
        EXPECT_EQ(script.State(), ScriptState::Failed) << source;
    }
}

}  // namespace
}  // namespace qz::standin
