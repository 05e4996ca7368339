// Exceptions in the situations that a script file cannot set up or observe: huge frames, and the state of the
// floating-point unit.

#include <gtest/gtest.h>

#include "engine/FloatingPointStack.h"
#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

using Lines = std::vector<std::string>;

class Unwinding : public testing::Test {
protected:
    Unwinding() { host.Load(kScriptPlugin); }

    Host host;
};

// More than a page, more than a 16-bit displacement reaches, and many pages past the stack's guard page.
TEST_F(Unwinding, CrossesAndLandsInFramesOfAnySize) {
    for (int localCount : {1100, 9000, 20000}) {
        SCOPED_TRACE(localCount);
        std::string source = "Sub Wide(problem As RuntimeException)\n";
        for (int i = 0; i < localCount; ++i) source += "Dim n" + std::to_string(i) + " As Integer\n";
        source += R"(
              Dim last As Integer
              n0 = 1
              last = 2
              Raise problem
            Exception e As OutOfBoundsException
              If e Is problem Then Print "own clause " + Str(n0) + Str(n1000) + Str(last)
            End Sub

            Sub Caller(problem As RuntimeException)
              Wide problem
              Print "returned"
            Exception e
              If e Is problem Then Print "caller's clause"
            End Sub

            Caller New OutOfBoundsException
            Caller New RuntimeException
        )";

        Script script(source);
        script.Run();
        EXPECT_EQ(script.Printed(), (Lines{"own clause 102", "returned", "caller's clause"}));
        EXPECT_EQ(script.State(), ScriptState::Finished);
    }
}

// An emulator may ignore an overflow of the register stack, so right results alone would prove nothing.
TEST_F(Unwinding, DropsTheFloatingResultOfACallThatRaised) {
    Script script(R"(
        Function Unboxed(v As Variant) As Double
          Return v
        End Function

        Function Attempt() As Double
          Return Unboxed(New RuntimeException) + 100
        Exception e As TypeMismatchException
          Return 0.5
        End Function

        Dim i As Integer
        Dim sum As Double
        For i = 1 To 20
          sum = sum + Attempt
        Next
        Print Str(sum)
        sum = Unboxed(New RuntimeException)
    )");
    script.Run();
    EXPECT_TRUE(test::IsFloatingPointStackEmpty());
    EXPECT_EQ(script.Printed(), Lines{"10"});
    EXPECT_EQ(script.Unhandled().size(), 1u);
}

}  // namespace
}  // namespace qz::standin
