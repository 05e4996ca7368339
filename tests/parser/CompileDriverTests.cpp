// What a script test cannot reach: the options that the engine never sets, and texts too large to keep in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "codegen/DebuggerSymbols.h"
#include "codegen/DependencyMap.h"
#include "codegen/codestorage.h"
#include "frontend/model/CompileOptions.h"
#include "frontend/model/SemBase.h"
#include "support/Heap.h"

namespace qz {
namespace {

using Errors = std::vector<std::pair<int, int>>;  // number and line

// The fixture is itself the sink that the options point to, so a compile reports into errors and
// asks the two stop members whether to go on. Errors pile up over several compiles until a test
// clears them.
class CompileDriver : public testing::Test, public CompileErrorSink {
protected:
    CompileDriver() { options.errorSink = this; }

    // Gives a null program if the compile failed or was stopped.
    SmartRef<CompiledProgram> Compile(const std::string& source) { return options.CompileScript(source.c_str()); }

    // The default of INT32_MAX lies beyond the lines of these scripts, so nothing stops unless a
    // test lowers it.
    bool ShouldStopCompiling(int32_t line, int32_t) override { return line >= stopAtLine; }
    bool AnswerQuery(int32_t, int32_t) override { return stopGenerating; }
    void ReportCompileError(CompileError error, const SourceRange& range) override {
        errors.emplace_back(static_cast<int>(error), range.startLine);
    }

    CompileOptions options;
    Errors errors;
    int stopAtLine = INT32_MAX;
    bool stopGenerating = false;
};

// The reference points into the program, so a temporary program serves only within the same
// expression. A name that is not found throws, since otherwise a misspelt one could pass for a
// routine without calls.
const CodeObject& CodeOf(const SmartRef<CompiledProgram>& program, const char* name) {
    auto isIt = [&](const SmartRef<CodeObject>& code) { return code->name.View() == name; };
    const auto* found = std::ranges::find_if(program->codeObjects, isIt);
    if (found == program->codeObjects.end()) throw std::runtime_error(std::string("no code for ") + name);
    return **found;
}

// Each call leaves a fixup with the routine's name in the code, so counting these needs no look at
// the machine code.
int CallsOf(const CodeObject& code, std::string_view routine) {
    return std::ranges::count(code.fixups, routine, [](const Fixup& fixup) { return fixup.name.View(); });
}

std::string Nested(int depth) {
    return "Dim x As Integer\nx = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\n";
}

TEST_F(CompileDriver, LimitsNesting) {
    EXPECT_TRUE(Compile(Nested(300)));
    EXPECT_FALSE(Compile(Nested(10'000)));
    // Lines count from 0, so 1 is the second line, where the parentheses stand.
    EXPECT_EQ(errors, (Errors{{5, 1}}));
}

TEST_F(CompileDriver, AcceptsAnEmptyScript) {
    SmartRef<CompiledProgram> program = Compile("");
    ASSERT_TRUE(program);
    // The program body is a code object like any routine, named "% main" and placed first. Later
    // tests look it up by this name.
    EXPECT_EQ(program->codeObjects.First()->name.View(), "% main");
}

TEST_F(CompileDriver, ReportsOnlyTheSyntaxErrorOfABrokenBlock) {
    // The line where the single syntax error is expected, counted from 0. In the first case that
    // is End Function. In the second it is the end of the text, because a Sub opened in a skipped
    // #if branch still needs its End. The undeclared nosuch must not be reported as well.
    const std::pair<const char*, int> cases[] = {
        {"Sub A()\nnosuch\nEnd Function\n", 2},
        {"#if False\nSub X()\n#endif\n", 3},
        {"Sub A()\n#if False\nEnd Class\n#endif\nnosuch\nEnd Sub\n", 6},
    };
    for (auto [source, line] : cases) {
        errors.clear();
        EXPECT_FALSE(Compile(source));
        EXPECT_EQ(errors, (Errors{{1, line}})) << source;
    }
}

// Only a compile's first error is reported for a missing value, so each case needs a compile of its own.
TEST_F(CompileDriver, ReportsAMissingValue) {
    // The number depends on the statement and not only on the gap: a missing condition is 72 after
    // While and ElseIf, but 2 after Do Until.
    const std::pair<std::string, int> cases[] = {
        {"x = ()", 2},
        {"x = () + 1", 2},
        {"x = Not ()", 2},
        {"x = Super", 41},
        {"x = (1, ())", 2},
        {"While ()\nWend", 72},
        {"Do Until ()\nLoop", 2},
        {"For x = () To 1\nNext", 2},
        {"For x = 1 To ()\nNext", 2},
        {"For x = 1 To 2 Step ()\nNext", 2},
        {"For Each x In ()\nNext", 2},
        {"Select Case ()\nEnd Select", 2},
        {"Select Case (1, 2)\nEnd Select", 2},
        {"Select Case x\nCase ()\nEnd Select", 2},
        {"If True Then\nElseIf () Then\nEnd If", 72},
        {"Raise ()", 2},
        {"#if ()\n#endif", 2},
    };
    for (const auto& [statement, number] : cases) {
        errors.clear();
        EXPECT_FALSE(Compile("Dim x As Integer\n" + statement + "\nExit\n"));
        // Stops the test here, as front() must not be called on an empty list. Further errors may
        // follow the first and are not compared.
        ASSERT_FALSE(errors.empty()) << statement;
        EXPECT_EQ(errors.front().first, number) << statement;
    }
}

TEST_F(CompileDriver, StopsWhenAsked) {
    // A script that would compile fails once it is stopped, and the undeclared name past the stop goes unreported.
    const std::string clean = "Dim x As Integer\nx = 1\nx = 2\n";
    const std::string source = clean + "x = nosuch\n";
    EXPECT_TRUE(Compile(clean));
    stopAtLine = 2;
    EXPECT_FALSE(Compile(clean));
    EXPECT_FALSE(Compile(source));
    EXPECT_EQ(errors, Errors{});

    stopAtLine = INT32_MAX;
    // Now the parse may reach its end, and the refusal comes from AnswerQuery instead.
    stopGenerating = true;
    EXPECT_FALSE(Compile("Dim x As Integer\n"));
    EXPECT_EQ(errors, Errors{});

    // With no sink there is nobody to ask or tell, so an undeclared name and an unclosed block
    // must each show in the null result alone.
    options.errorSink = nullptr;
    EXPECT_FALSE(Compile(source));
    EXPECT_FALSE(Compile("Sub Unclosed()\n"));
}

// Each parse ends with values on its stack, and with a Select and a loop open unless it is accepted.
TEST_F(CompileDriver, KeepsNothingHoweverTheParseEnds) {
    constexpr size_t kCompiles = 200;
    const std::string start = "Dim i As Integer\nSelect Case i + 1\nCase 1\nDo\n";
    const std::string end = "Loop\nEnd Select\n";
    auto compileEachWay = [&] {
        EXPECT_TRUE(Compile(start + end));
        EXPECT_FALSE(Compile(start + "i = 2 * (i + )\n" + end));
        std::string longLoop = start;
        for (int line = 0; line < 100; ++line) longLoop += "i = 1\n";
        stopAtLine = 5;
        EXPECT_FALSE(Compile(longLoop + end));
        stopAtLine = INT32_MAX;
        // Clearing keeps the vector's capacity, so the list itself does not grow from round to
        // round.
        errors.clear();
    };

    // These rounds let whatever is allocated once and then kept settle, so that it is not mistaken
    // for a leak.
    for (int warmUp = 0; warmUp < 10; ++warmUp) compileEachWay();
    size_t before = test::HeapInUse();
    for (size_t compile = 0; compile < kCompiles; ++compile) compileEachWay();
    // A single SemBase left behind in each round would already reach this bound, while a little
    // noise in the heap stays below it.
    EXPECT_LT(test::HeapInUse(), before + kCompiles * sizeof(SemBase));
}

TEST_F(CompileDriver, PredefinedConstantsOverrideTheScripts) {
    const char* source = "Const Trace = True\n#if Trace\nnosuch\n#endif\n";
    EXPECT_FALSE(Compile(source));
    // Names ignore case, so TRACE replaces the script's Trace. Its false wins over the Const, the
    // branch with nosuch is skipped and the same source compiles.
    options.predefinedConstants.Insert("TRACE", false);
    EXPECT_TRUE(Compile(source));
}

TEST_F(CompileDriver, PragmasLastToTheEndOfTheirRoutine) {
    SmartRef<CompiledProgram> program = Compile(R"(
Sub Bare()
  Do
    #pragma disableBackgroundTasks
  Loop
  #pragma StackOverflowChecking False
  #pragma DISABLEAUTOWAITCURSOR
End Sub
Sub Checked()
  While True
  Wend
End Sub
#pragma BackgroundTasks
Do
Loop
#pragma BackgroundTasks True
Do
Loop
)");
    ASSERT_TRUE(program);
    for (auto [name, yields, checks, cursors] :
         {std::tuple{"Bare", 0, 0, 1}, {"Checked", 1, 1, 0}, {"% main", 1, 0, 0}}) {
        EXPECT_EQ(CallsOf(CodeOf(program, name), "ZOVAYieldToQZ"), yields) << name;
        EXPECT_EQ(CallsOf(CodeOf(program, name), "RuntimeCheckStack"), checks) << name;
        EXPECT_EQ(CallsOf(CodeOf(program, name), "DisableAutoWaitCursor"), cursors) << name;
    }
}

TEST_F(CompileDriver, HooksStatementsOnlyForADebugger) {
    const char* source = "Dim x As Integer\n#pragma Debug True\nx = 1\nFor x = 1 To 2\nNext\n#pragma Debug\nx = 3\n";
    EXPECT_EQ(CallsOf(CodeOf(Compile(source), "% main"), "RuntimeDebugEntry"), 0);

    options.debuggerInfo = MakeRef<DebuggerSymbols>();
    EXPECT_EQ(CallsOf(CodeOf(Compile(source), "% main"), "RuntimeDebugEntry"), 3);
    EXPECT_EQ(options.debuggerInfo->globals->variables.First().name.View(), "x");
}

TEST_F(CompileDriver, TakesRoutinesOverFromAPreviousProgram) {
    options.previousProgram = Compile("Sub Kept()\nEnd Sub\n");
    // The new body of Kept could not be parsed, so the compile succeeds only if a routine known
    // from the previous program is skipped unread.
    SmartRef<CompiledProgram> program = Compile("Sub Kept()\nnot even ) parsed\nEnd Sub\nSub Added()\nKept\nEnd Sub\n");
    ASSERT_TRUE(program);
    // The addresses are compared: it must be the very same code object, not an equal one made
    // anew.
    EXPECT_EQ(&CodeOf(program, "Kept"), &CodeOf(options.previousProgram, "Kept"));
    EXPECT_EQ(CallsOf(CodeOf(program, "Added"), "Kept"), 1);
}

TEST_F(CompileDriver, TakesOverTheRoutinesOfAClass) {
    const char* source = "Class A\nDim s As String\nFunction F() As String\nReturn s\nEnd Function\nEnd Class\n";
    options.previousProgram = Compile(source);
    SmartRef<CompiledProgram> program = Compile(source);
    ASSERT_TRUE(program);
    // The first three are not in the source. The compiler makes them for the class, and they have
    // to be taken over just like F.
    for (const char* name : {"A.__Init", "A.__Exit", "A.__Lookup", "A.F%s%o<A>"}) {
        EXPECT_EQ(&CodeOf(program, name), &CodeOf(options.previousProgram, name)) << name;
    }
}

// A routine's code is made as soon as it has been parsed, and so is each top-level statement on a target that allows
// it, except for a caller who supplies a dependency map: the two ways must give the same program, with the program
// body first, and report the same errors. The top level jumps across its statements every way it can: forward and
// back to a label, out of a loop, out of an If and a Select to the end of the statements, and by Return.
TEST_F(CompileDriver, MakesTheSameProgramWhetherRoutinesWaitOrNot) {
    const std::string routines =
        "Function Twice(n As Integer) As Integer\nReturn n * 2\nEnd Function\n"
        "Class A\nDim s As String\nFunction F() As String\nReturn s + \"a\"\nEnd Function\nEnd Class\n"
        "Sub Show(a As A)\nDim t As String\nDim n As Integer\nt = a.F() + a.F()\nn = Twice(3)\nEnd Sub\n"
        "Dim i, list(3) As Integer, text As String\n";
    const std::string statements =
        "again:\ni = i + 1\nIf i > 5 Then GoTo later\n"
        "While i < 10\nIf i = 7 Then Exit\ni = i + Twice(i)\nWend\n"
        "Select Case i\nCase 1\nExit\nCase 2\ntext = text + \"x\"\nEnd Select\n"
        "If text = \"\" Then\nGoTo again\nElse\nReturn\nEnd If\n"
        "later:\nlist(1) = list(2) + i\nIf i = 3 Then Exit\nShow(New A)\n";
    const std::regex kSerial("[0-9]+");
    // Turns a compile into lines that can be compared: for each code object its name, length and
    // bytes, then its fixups, and at the end the errors. The errors are cleared so that the next
    // compile starts with none.
    auto describe = [&](const std::string& source) {
        std::vector<std::string> lines;
        SmartRef<CompiledProgram> program = Compile(source);
        // A failed compile has no code objects, so an empty list stands in and only the error
        // lines remain.
        for (const SmartRef<CodeObject>& code : program ? program->codeObjects : SimpleVector<SmartRef<CodeObject>>()) {
            lines.push_back(std::string(code->name.View()) + " " + std::to_string(code->Length()));
            lines.back().append(code->Bytes().begin(), code->Bytes().end());
            for (const Fixup& fixup : code->fixups) {
                // Temporaries are numbered across the compiles of a process.
                std::string name = std::regex_replace(std::string(fixup.name.View()), kSerial, "#");
                lines.push_back(std::to_string(static_cast<int>(fixup.kind)) + " " + name + " " +
                                std::to_string(fixup.offset));
            }
        }
        for (auto [number, line] : errors)
            lines.push_back("error " + std::to_string(number) + ":" + std::to_string(line));
        errors.clear();
        return lines;
    };
    // The second member is how the description has to begin. Without it two compiles that failed
    // in the same unexpected way would count as equal.
    const std::pair<std::string, const char*> cases[] = {
        {routines + "Show(New A)\n", "% main "},
        {routines + statements, "% main "},
        {routines + "Show(New A\n", "error 1:"},
        {routines + "x = nosuch\n", "error 11:"},
        {routines + statements + "GoTo nowhere\nGoTo again\n", "error 11:"},
        {routines + "GoTo nowhere\n" + statements + "nowhere:\ni = 2\n", "% main "},
        {routines + "i = 1\nx = nosuch\n" + statements + "GoTo nowhere\n", "error 11:"},
    };
    for (CompileTarget target : {CompileTarget::IA32, CompileTarget::PowerPC}) {
        options.target = target;
        for (const auto& [source, first] : cases) {
            options.dependencies = nullptr;
            std::vector<std::string> early = describe(source);
            // The map is what makes code wait until the parse is over. Each case gets a new one,
            // so nothing noted for one source reaches the next.
            options.dependencies = MakeRef<DependencyMap>();
            EXPECT_EQ(early, describe(source)) << source;
            ASSERT_FALSE(early.empty());
            EXPECT_TRUE(early.front().starts_with(first)) << source << early.front();
        }
    }
}

}  // namespace
}  // namespace qz
