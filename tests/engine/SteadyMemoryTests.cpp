// A loop that makes and drops every kind of counted value must run in constant memory. The sanitizer build also
// poisons what is freed, and so catches a value that goes too early.

#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/Heap.h"

namespace qz::standin {
namespace {

// Churn asks for a measurement after 100 passes, when every temporary and class record has been made, and another
// 10,000 passes later. A failing pass leaves the loop by an exception, and the clause goes back in.
//
// The loop calls no function of the host: the blocks of the strings that those return end up in the plug-in's pool,
// and the host then takes new ones from the heap.
constexpr size_t kMeasuredPasses = 10'000;
constexpr char kDeclarations[] = R"(
Dim born, dead As Integer

Class Shape
  Dim name As String
  Dim parts() As Shape
  Dim note As Variant

  Sub Shape()
    born = born + 1
  End Sub

  Sub ~Shape()
    dead = dead + 1
  End Sub

  Function Operator_Convert() As String
    Return name + "!"
  End Function
End Class

Class Square
  Inherits Shape
  Dim labels(1, 1) As String
End Class

Function Risky(owner As Shape, text As String, fails As Boolean) As String
  Dim spare(1) As Shape
  spare(0) = New Square
  If fails Then spare(2) = owner
  Return text + text
End Function

Sub Churn(fails As Boolean)
  Dim pass As Integer
  Dim text As String
  Dim whole As Square
  Dim part As Shape
  Dim v As Variant
  GoTo again
  Dim neverMade() As Integer
again:
  Dim names(2) As String
  While pass < 10100
    pass = pass + 1
    If pass = 100 Or pass = 10100 Then text = Input("measure")

    part = New Square
    whole = Square(part)
    v = pass
    names(1) = v
    whole.name = "pass " + names(1)
    whole.labels(1, 1) = whole
    Redim whole.labels(2, 1)

    v = New Shape
    whole.parts.Append v
    whole.parts.Insert 0, New Square
    whole.parts.Append New Shape
    whole.parts(0).note = whole.labels(1, 1)
    text = whole.parts(0).note
    part = whole.parts.Pop
    Redim whole.parts(0)
    part.name = Risky(whole, text + "?", fails)
  Wend
Exception
  Redim neverMade(9)  ' raises once the new contents have been allocated
Exception
  GoTo again
End Sub
)";

struct Outcome {
    std::vector<size_t> heapInUse;
    std::vector<std::string> printed;
};

Outcome Measure(const std::string& source) {
    Host host;
    host.Load(kScriptPlugin);
    Script script(source);

    Outcome outcome;
    script.Instance().On("Input", [&](std::string) {
        outcome.heapInUse.push_back(test::HeapInUse());
        return std::string();
    });
    script.Run();
    outcome.printed = script.Printed();
    return outcome;
}

void ExpectSteady(const Outcome& outcome) {
    ASSERT_EQ(outcome.heapInUse.size(), 2u);
    EXPECT_LT(outcome.heapInUse[1], outcome.heapInUse[0] + kMeasuredPasses) << "a byte or more is lost on each pass";
}

class SteadyMemory : public testing::TestWithParam<const char*> {};

TEST_P(SteadyMemory, DoesNotGrowWithThePasses) {
    Outcome outcome =
        Measure(kDeclarations + ("Churn " + std::string(GetParam())) + "\nPrint Str(born) + \" \" + Str(dead)\n");

    EXPECT_EQ(outcome.printed, std::vector<std::string>{"50500 50500"});
    ExpectSteady(outcome);
}

INSTANTIATE_TEST_SUITE_P(PassesFail, SteadyMemory, testing::Values("False", "True"));

// The destructor keeps its object, which every other pass takes back and fills. That object dies a second time with a
// text of its own.
constexpr char kPool[] = R"(
Dim pool As Object
Dim seed, answer As String

Class Pooled
  Dim text As String

  Sub ~Pooled()
    pool = Self
  End Sub
End Class

Sub Refill()
  Dim p As Pooled
  If pool Is Nil Then
    p = New Pooled
  Else
    p = Pooled(pool)
    pool = Nil
  End If
  p.text = seed + "!"
End Sub

Dim pass As Integer
seed = "a text of its own"
While pass < 10100
  pass = pass + 1
  If pass = 100 Or pass = 10100 Then answer = Input("measure")
  Refill
Wend
)";

TEST(SteadyMemory, KeepsAnObjectThatItsDestructorPools) { ExpectSteady(Measure(kPool)); }

// Each New fails at a field that cannot be had, after others of its own class or of a superclass have been made.
constexpr char kFailedNew[] = R"(
Dim handled As Integer

Class Base
  Dim part(1000) As Double
End Class

Class Whole
  Dim part(1000) As Double
  Dim big(300000000) As Double
End Class

Class Derived
  Inherits Base
  Dim names(10) As String
  Dim big(300000000) As Double
End Class

Sub Fail()
  Dim o As Object
  o = New %s
Exception e As OutOfMemoryException
  handled = handled + 1
End Sub

Dim pass As Integer
Dim answer As String
While pass < 10100
  pass = pass + 1
  If pass = 100 Or pass = 10100 Then answer = Input("measure")
  Fail
Wend
Print Str(handled)
)";

class FailedNew : public testing::TestWithParam<const char*> {};

TEST_P(FailedNew, GivesBackTheFieldsThatWereMade) {
    std::string source = kFailedNew;
    source.replace(source.find("%s"), 2, GetParam());
    Outcome outcome = Measure(source);

    EXPECT_EQ(outcome.printed, std::vector<std::string>{"10100"});
    ExpectSteady(outcome);
}

INSTANTIATE_TEST_SUITE_P(FieldFails, FailedNew, testing::Values("Whole", "Derived"));

}  // namespace
}  // namespace qz::standin
