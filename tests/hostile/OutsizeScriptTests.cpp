// Scripts that attack the host's stack by their sheer size, and are too long to keep as files.

#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

using Texts = std::vector<std::string>;

// "v0, v1, v2"
std::string Names(int count) {
    std::string names = "v0";
    for (int i = 1; i < count; ++i) names += ", v" + std::to_string(i);
    return names;
}

// C0 to C<depth>, each the superclass of the next, and three lines long.
std::string ClassChain(int depth) {
    std::string source = "Class C0\nDim link As Object\nEnd Class\n";
    for (int i = 1; i <= depth; ++i) {
        source += "Class C" + std::to_string(i) + "\nInherits C" + std::to_string(i - 1) + "\nEnd Class\n";
    }
    return source;
}

// An Attempt that makes a linked list of the class's objects, and drops it.
std::string ListOf(const std::string& className) {
    return "Sub Attempt()\nDim head, node As " + className + "\nDim i As Integer\nFor i = 1 To 300\nnode = New " +
           className + "\nnode.link = head\nhead = node\nNext\nEnd Sub";
}

class OutsizeScript : public testing::Test {
protected:
    OutsizeScript() {
        host_.Load(kScriptPlugin);
        script_.emplace();
    }

    const Script& Run(const std::string& source) {
        script_->SetSource(source);
        script_->Run();
        return *script_;
    }

private:
    Host host_;
    std::optional<Script> script_;
};

// Calls Attempt from the very limit of the stack, and then from ever higher up until it succeeds.
const std::string kFromTheLimit = "\nSub Descend()\nDim " + Names(500) + R"( As Double
  Descend
Exception e As StackOverflowException
  Attempt
End Sub
Descend
Print "survived"
)";

TEST_F(OutsizeScript, FrameLargerThanTheReserveRaises) {
    const Script& script = Run("Sub Attempt()\nDim " + Names(20'000) + " As Double\nEnd Sub" + kFromTheLimit);
    EXPECT_EQ(script.Printed(), Texts{"survived"});
}

TEST_F(OutsizeScript, ListOfWideObjectsIsFreedAtTheLimit) {
    std::string wide = "Class Wide\nDim link, " + Names(1'000) + " As Object\nEnd Class\n";
    EXPECT_EQ(Run(wide + ListOf("Wide") + kFromTheLimit).Printed(), Texts{"survived"});
}

TEST_F(OutsizeScript, DeepestClassIsMadeAndFreedAtTheLimit) {
    EXPECT_EQ(Run(ClassChain(500) + ListOf("C500") + kFromTheLimit).Printed(), Texts{"survived"});
}

TEST_F(OutsizeScript, DeeperClassIsRefused) {
    EXPECT_EQ(Run(ClassChain(600)).CompileErrors(), (std::vector<ScriptError>{{.line = 3 * 501 + 1, .number = 5}}));
}

// Names of any length are kept whole, so two that part only at their last byte are two variables.
TEST_F(OutsizeScript, LongNamesDifferingAtTheEndStayApart) {
    const std::string stem(4'999, 'n');
    const std::string first = stem + "a";
    const std::string second = stem + "b";
    const Script& script = Run("Dim " + first + ", " + second + " As Integer\n" + first + " = 1\n" + second +
                               " = 2\nPrint Str(" + first + ") + Str(" + second + ")");
    EXPECT_EQ(script.Printed(), Texts{"12"});
}

}  // namespace
}  // namespace qz::standin
