// Scripts that attack the host's stack by their sheer size, and are too long to keep as files. They run in time slices,
// since a worker's stack has the same size on every system.

#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

using Texts = std::vector<std::string>;

// "v0, v1, v2", each name followed by the suffix.
std::string Names(int count, const std::string& suffix = "") {
    std::string names = "v0" + suffix;
    for (int i = 1; i < count; ++i) names += ", v" + std::to_string(i) + suffix;
    return names;
}

class OutsizeScript : public testing::Test {
protected:
    OutsizeScript() {
        host_.Load(kScriptPlugin);
        script_.emplace();
    }

    const Script& Run(const std::string& source) {
        constexpr int32_t kSliceMicroseconds = 1'000'000;
        script_->SetSource(source);
        script_->RunInSlices(kSliceMicroseconds);
        return *script_;
    }

private:
    Host host_;
    std::optional<Script> script_;
};

// Calls Attempt from the very limit of the stack, and then from ever higher up until it succeeds.
constexpr char kFromTheLimit[] = R"(
Sub Descend()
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

}  // namespace
}  // namespace qz::standin
