// Random programs through the built plug-in.
#include <gtest/gtest.h>

#include "random/Check.h"
#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::test {
namespace {

using namespace standin;

constexpr uint32_t kProgramCount = 50;

TEST(RandomPrograms, GiveTheEvaluatorsResultsOnIA32) {
    // Declared before the host, whose methods hold a reference to it, so that it is destroyed
    // after them.
    Trace trace;
    Host host;
    host.DefineClass("Witness")
        .AddMethod("Sub ShowInteger(self As Witness, n As Integer)", [&](int32_t n) { trace.ShowInteger(n); })
        .AddMethod("Sub ShowDouble(self As Witness, d As Double)", [&](double d) { trace.ShowDouble(d); })
        .AddMethod("Sub ShowBoolean(self As Witness, b As Boolean)", [&](bool b) { trace.ShowBoolean(b); });
    host.Load(kScriptPlugin);

    CheckRandomPrograms(Processor::IA32, kProgramCount, [&](const std::string& source) {
        Script script(source);
        // The Show calls in the source name no object; the Witness set as context answers them.
        script.SetContext(host.New("Witness"));
        script.Run();
        EXPECT_EQ(script.CompileErrors(), std::vector<ScriptError>());
        EXPECT_EQ(script.State(), ScriptState::Finished);
        // Hands over what this program showed and leaves an empty trace, so that the next program
        // starts from nothing.
        return std::exchange(trace, {});
    });
}

}  // namespace
}  // namespace qz::test
