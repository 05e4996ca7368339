// Scripts that must print the same on PowerPC as the plug-in makes them print on IA-32.
#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

std::string Joined(const std::vector<std::string>& printed) {
    std::string text;
    for (const std::string& line : printed) text += (text.empty() ? "" : " ") + line;
    return text;
}

// `expected` is all that is printed, with spaces between.
void ExpectOnBothTargets(const std::string& source, const std::string& expected, int unhandled = 0) {
    const PowerPCRunner::Outcome outcome = PowerPCRunner().Run(source);
    EXPECT_EQ(Joined(outcome.printed), expected) << "on PowerPC";
    EXPECT_EQ(outcome.unhandled, unhandled) << "on PowerPC";

    standin::Host host;
    host.Load(standin::kScriptPlugin);
    standin::Script script(source);
    script.Run();
    EXPECT_EQ(Joined(script.Printed()), expected) << "on IA-32";
    EXPECT_EQ(std::ssize(script.Unhandled()), unhandled) << "on IA-32";
}

TEST(PPCScripts, LoopsSelectCaseRecursionAndStrings) {
    ExpectOnBothTargets(R"(
        Function Fibonacci(n As Integer) As Integer
            If n < 2 Then Return n
            Return Fibonacci(n - 1) + Fibonacci(n - 2)
        End Function
        Function Name(n As Integer) As String
            Select Case n
            Case 1
                Return "one"
            Case 2
                Return "two"
            Else
                Return "<" + Str(n) + ">"
            End Select
        End Function
        Dim i As Integer
        Dim s As String
        For i = 3 DownTo 1
            s = s + Name(i)
        Next
        Print s
        While i < 100
            i = i * 3 + 1
        Wend
        Print Str(i)
        Print Str(Fibonacci(12))
        If s = "<3>TWOONE" And "a" < "B" Then Print "alike")",
                        "<3>twoone 121 144 alike");
}

TEST(PPCScripts, ArithmeticComparisonsAndConversions) {
    ExpectOnBothTargets(R"(
        Function Mark(b As Boolean) As String
            If b Then Return "T"
            Return "F"
        End Function
        Sub Integers(a As Integer, b As Integer)
            Print Str(a - b) + "," + Str(a * -b) + "," + Str(a \ b) + "," + Str(a Mod b)
            Print Mark(a = b) + Mark(a <> b) + Mark(a < b) + Mark(a <= b) + Mark(a > b) + Mark(a >= b)
        End Sub
        Sub Doubles(a As Double, b As Double)
            Print Str(a - b) + "," + Str(a * -b) + "," + Str(a / b) + "," + Str(a + b)
            Print Mark(a = b) + Mark(a <> b) + Mark(a < b) + Mark(a <= b) + Mark(a > b) + Mark(a >= b)
        End Sub
        Sub ThereAndBack(n As Integer, exact As Double, fraction As Double)
            Dim d As Double
            Dim back As Integer
            d = n
            back = d + fraction
            Print Mark(d = exact) + Mark(back = n)
        End Sub
        Integers(-7, 2)
        Integers(7, -2)
        Integers(-3, -3)
        Doubles(1.5, 0.5)
        Doubles(-1, 4)
        Doubles(2, 2)
        ThereAndBack(2147483647, 2147483647.0, 0.9)
        ThereAndBack(-2147483647 - 1, -2147483648.0, -0.9)
        ThereAndBack(-1, -1.0, -0.9))",
                        "-9,14,-3,-1 FTTTFF 9,14,-3,1 FTFFTT 0,-9,1,0 TFFTFT "
                        "1,-0.75,3,2 FTFFTT -5,4,-0.25,3 FTTTFF 0,-4,1,4 TFFTFT TT TT TT");
}

TEST(PPCScripts, AWriteThroughByRefReachesAVariableInARegister) {
    ExpectOnBothTargets(R"(
        Dim g As Integer
        Dim h As Double
        Sub S(ByRef x As Integer, ByRef d As Double)
            Dim y As Integer
            Dim e As Double
            g = 1
            x = 2
            y = g
            h = 1
            d = 3
            e = h
            Print Str(y) + Str(e)
        End Sub
        S(g, h))",
                        "23");
}

// The nearest Single to 0.1 lies above it, and the one that truncating gives below.
TEST(PPCScripts, ASingleIsRoundedWhereverItIsStored) {
    ExpectOnBothTargets(R"(
        Function Through(x As Single) As Single
            Return x
        End Function
        Sub Test(tenth As Double)
            Dim s, elements(0) As Single
            Dim atOnce As Double
            s = tenth
            atOnce = s
            Print Str((atOnce - tenth) * 1000000000.0)
            Print Str((s - tenth) * 1000000000.0)
            elements(0) = tenth
            If elements(0) = atOnce And Through(tenth) = atOnce Then Print "same"
        End Sub
        Test(0.1))",
                        "1.490116 1.490116 same");
}

TEST(PPCScripts, VirtualCallsFieldsAndElements) {
    ExpectOnBothTargets(R"(
        Interface Measured
            Function Area() As Double
        End Interface
        Class Shape
            Implements Measured
            Dim visible As Boolean
            Dim side As Double
            Dim hits(2) As Integer
            Function Area() As Double
                Return 0
            End Function
            Sub Grow(ByRef n As Integer)
                side = side + n
                Twice(side)
                visible = Not visible
                n = n + 1
            End Sub
        End Class
        Class Square
            Inherits Shape
            Function Area() As Double
                If visible Then Return side * side
            End Function
        End Class
        Sub Twice(ByRef d As Double)
            d = d * 2
        End Sub
        Dim shapes(1) As Shape
        Dim flags(1, 2) As Boolean
        Dim s As Shape
        Dim m As Measured
        Dim n As Integer
        shapes(1) = New Square
        s = shapes(1)
        n = 3
        s.Grow(n)
        s.hits(2) = n
        m = s
        flags(1, 2) = s.visible
        Print Str(s.Area()) + "," + Str(m.Area()) + "," + Str(s.hits(2))
        If flags(1, 2) And Not flags(0, 2) And s IsA Square Then Print "yes")",
                        "36,36,4 yes");
}

// Without the stack check, the first call of Named and of Bare passes no glue.
TEST(PPCScripts, ExceptionsCrossRoutines) {
    ExpectOnBothTargets(R"(
        Class Trouble
            Inherits RuntimeException
            Dim code As Integer
        End Class
        Dim trouble1 As Trouble
        Dim few(1) As Integer
        Sub Inner()
            #pragma StackOverflowChecking False
            Raise trouble1
        End Sub
        Sub Outer()
            #pragma StackOverflowChecking False
            Inner
            Print "not reached"
        End Sub
        Sub Named()
            #pragma StackOverflowChecking False
            Outer
        Exception wrong As OutOfBoundsException
            Print "wrong clause"
        Exception e As Trouble
            Print "named " + Str(e.code)
        End Sub
        Sub Bare()
            #pragma StackOverflowChecking False
            Outer
        Exception
            Print "bare"
        End Sub
        trouble1 = New Trouble
        trouble1.code = 7
        Named
        Bare
        few(2) = 1
        Print "not reached")",
                        "named 7 bare", 1);
}

// Registers, general ones that Doubles make go unused, and the stack: to a script's routine, and on to the host's.
TEST(PPCScripts, DeliversTenIntegersAndNineteenDoubles) {
    const std::string kinds = "IDIIDDIIDDDIDDDDIDDDDIDDIDDID";
    std::string parameters, names, arguments;
    std::vector<double> expected, received;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const bool isDouble = kinds[i] == 'D';
        const std::string comma = i ? ", " : "", number = std::to_string(i + 1);
        parameters += comma + "p" + number + (isDouble ? " As Double" : " As Integer");
        names += comma + "p" + number;
        arguments += comma + number + (isDouble ? ".5" : "");
        expected.push_back(i + (isDouble ? 1.5 : 1));
    }

    PowerPCRunner runner;
    runner.Import(("Sub Receive(" + parameters + ")").c_str(), [&] {
        PowerPCMachine& machine = runner.Machine();
        for (char kind : kinds) {
            received.push_back(kind == 'D' ? machine.NextArgument<double>() : machine.NextArgument<int32_t>());
        }
    });
    runner.Run("Sub Pass(" + parameters + ")\nReceive(" + names + ")\nEnd Sub\nPass(" + arguments + ")");
    EXPECT_EQ(received, expected);
}

// Past 32 KiB of locals a displacement from r1 no longer fits an instruction, nor the variable of a handler the
// halfword of a landing block. Passes has only its default handler, which catches in order to release the locals, and
// which its normal path runs through after a raise has left an exception where the second call's frame lies.
TEST(PPCScripts, AFrameLargerThanAnOffsetReaches) {
    std::string locals;
    for (int i = 1; i <= 5200; ++i) {
        locals += (i % 100 == 1 ? "\nDim d" : ", d") + std::to_string(i) + (i % 100 == 0 ? " As Double" : "");
    }
    ExpectOnBothTargets(R"(
        Class Trouble
            Inherits RuntimeException
            Dim code As Integer
        End Class
        Sub RaiseTrouble(code As Integer)
            Dim t As Trouble
            t = New Trouble
            t.code = code
            Raise t
        End Sub
        Sub Twice(ByRef d As Double)
            d = d * 2
        End Sub
        Function Far(x As Double) As Double)" +
                            locals + R"(
            Dim s As String
            d1 = x
            d5200 = d1 + 10
            Twice(d5200)
            s = Str(d5200)
            RaiseTrouble(7)
            Return 0
        Exception e As Trouble
            Print s + " " + Str(e.code)
            Return d5200
        End Function
        Sub Passes(fail As Boolean))" +
                            locals + R"(
            If fail Then RaiseTrouble(8)
        End Sub
        Sub Outer(fail As Boolean)
            Passes(fail)
            Print "quiet"
        Exception e As Trouble
            Print "passed " + Str(e.code)
        End Sub
        Print Str(Far(10.5))
        Outer(True)
        Outer(False))",
                        "41 7 41 passed 8 quiet");
}

// Past 512 KiB of code, with the loop's branches far beyond the reach of a conditional one. A copy takes one word, and
// an addition a temporary of the frame.
TEST(PPCScripts, ARoutineLongerThanHalfAMebibyte) {
    std::string body;
    for (int i = 1; i <= 150'000; ++i) body += i % 1000 ? "m = n\n" : "n = n + 1\n";
    ExpectOnBothTargets("Sub Long()\nDim i, m, n As Integer\nFor i = 1 To 3\n" + body +
                            "Next\nPrint Str(m) + \" \" + Str(n)\nEnd Sub\nLong",
                        "449 450");
}

// Each case ends in a jump to the end, and all those jumps wait for it at once.
TEST(PPCScripts, ASelectOfMoreCasesThanIslandsCouldServeOneByOne) {
    std::string cases;
    for (int i = 1; i <= 5000; ++i) cases += "Case " + std::to_string(i) + "\nn = " + std::to_string(i) + "\n";
    ExpectOnBothTargets("Sub S(k As Integer)\nDim n As Integer\nSelect Case k\n" + cases +
                            "End Select\nPrint Str(n)\nEnd Sub\nS(1)\nS(4999)\nS(5001)",
                        "1 4999 0");
}

// Fields past 32 KiB into the object, reached from a method by a high half, and from outside through the address. Each
// field's name is a string constant of the class, so Doubles take the object that far with fewer string slots than
// a program may have without long offsets.
TEST(PPCScripts, FieldsFartherIntoAnObjectThanAnOffsetReaches) {
    std::string fields;
    for (int i = 1; i <= 4100; ++i) {
        fields += (i % 100 == 1 ? "\nDim d" : ", d") + std::to_string(i) + (i % 100 == 0 ? " As Double" : "");
    }
    ExpectOnBothTargets("Class Big" + fields + R"(
            Dim n As Integer
            Dim b As Boolean
            Sub Fill()
                d1 = 1.25
                d4100 = 2.5
                Twice(d4100)
                d4100 = d4100 + d1
                n = 42
                n = n + 11
                b = n > 50
            End Sub
            Function Last() As Double
                Return d4100
            End Function
        End Class
        Sub Twice(ByRef x As Double)
            x = x * 2
        End Sub
        Dim one As Big
        one = New Big
        one.Fill
        Print Str(one.Last) + " " + Str(one.d4100) + " " + Str(one.n)
        If one.b Then Print "far")",
                        "6.25 6.25 53 far");
}

// The arguments past 32 KiB of the parameter area, on both sides of the call. The caller's result and caught exception
// lie beyond the area too.
TEST(PPCScripts, ACallOfMoreArgumentsThanAnOffsetReaches) {
    std::string parameters, arguments;
    for (int i = 1; i <= 8300; ++i) {
        parameters += "a" + std::to_string(i) + " As Integer, ";
        arguments += std::to_string(i) + ", ";
    }
    ExpectOnBothTargets(R"(
        Class Trouble
            Inherits RuntimeException
            Dim code As Integer
        End Class
        Sub Many()" + parameters +
                            R"(d As Double)
            Print Str(a1) + " " + Str(a8200) + " " + Str(a8300) + " " + Str(d)
            Dim t As Trouble
            t = New Trouble
            t.code = 9
            If d > 1 Then Raise t
        End Sub
        Function Counted(d As Double) As Integer
            Many()" + arguments +
                            R"(d)
            Return 5
        Exception e As Trouble
            Print "caught " + Str(e.code)
            Return 6
        End Function
        Function Measured() As Double
            Many()" + arguments +
                            R"(0.5)
            Return 2.5
        End Function
        Print Str(Counted(0.5))
        Print Str(Counted(1.5))
        Print Str(Measured))",
                        "1 8200 8300 0.5 5 1 8200 8300 1.5 caught 9 6 1 8200 8300 0.5 2.5");
}

// Each GoTo waits for a label of its own, and past 3,584 of them at once their islands would fill all the reach of a
// branch. The compiler refuses the routine there, as too large; IA-32 runs it.
TEST(PPCScripts, MoreLabelsWaitedForAtOnceThanIslandsServeAreRefused) {
    constexpr int kLabels = 4000;
    std::string source = "Sub S(k As Integer)\nDim n As Integer\n";
    for (int i = 1; i <= kLabels; ++i)
        source += "If k = " + std::to_string(i) + " Then GoTo l" + std::to_string(i) + "\n";
    for (int i = 1; i <= kLabels; ++i) source += "l" + std::to_string(i) + ":\nn = n + 1\n";
    source += "Print Str(n)\nEnd Sub\nS(1)\nS(3999)";

    PowerPCRunner runner;
    EXPECT_THROW(runner.Compile(source), std::runtime_error);
    ASSERT_EQ(runner.CompileErrors().size(), 1u);
    EXPECT_EQ(runner.CompileErrors()[0].number, 5);
    EXPECT_GT(runner.CompileErrors()[0].line, 2);
    EXPECT_LE(runner.CompileErrors()[0].line, 2 + kLabels);

    standin::Host host;
    host.Load(standin::kScriptPlugin);
    standin::Script script(source);
    script.Run();
    EXPECT_EQ(Joined(script.Printed()), "4000 2");
}

TEST(PPCScripts, ManyStringConstantsLinkWithLongOffsets) {
    constexpr int kCount = 8191;
    std::string source, expected;
    for (int i = 1; i <= kCount; ++i) {
        source += "Print \"s" + std::to_string(i) + "\"\n";
        expected += (i > 1 ? " s" : "s") + std::to_string(i);
    }
    PowerPCRunner runner;
    runner.options = {false, true};
    EXPECT_EQ(Joined(runner.Run(source).printed), expected);
}

TEST(PPCScripts, LongOffsetsAreTheCallersChoice) {
    const std::string source =
        "Class C\nSub Speak()\nPrint \"text\"\nEnd Sub\nEnd Class\nDim c1 As C\nc1 = New C\nc1.Speak";
    PowerPCRunner runner;
    size_t previousLength = 0;
    for (PowerPCOptions options : {PowerPCOptions{false, false}, {true, false}, {true, true}}) {
        runner.options = options;
        SmartRef<CompiledProgram> program = runner.Compile(source);
        size_t length = 0;
        for (const SmartRef<CodeObject>& code : program->codeObjects) length += code->Length();
        EXPECT_GT(length, std::exchange(previousLength, length));
        EXPECT_EQ(Joined(runner.Run(program).printed), "text");
    }
}

}  // namespace
}  // namespace qz::test
