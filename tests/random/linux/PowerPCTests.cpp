// Random programs compiled for PowerPC, and run under its emulator.
#include <gtest/gtest.h>

#include "random/Check.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

constexpr uint32_t kProgramCount = 20;

TEST(RandomPrograms, GiveTheEvaluatorsResultsOnPowerPC) {
    // The imported functions refer to this trace, so it is declared first and outlives the runner.
    Trace trace;
    PowerPCRunner runner;
    runner.Import("Sub ShowInteger(n As Integer)", [&](int32_t n) { trace.ShowInteger(n); });
    runner.Import("Sub ShowDouble(d As Double)", [&](double d) { trace.ShowDouble(d); });
    runner.Import("Sub ShowBoolean(b As Boolean)", [&](int32_t b) { trace.ShowBoolean(b); });

    CheckRandomPrograms(Processor::PowerPC, kProgramCount, [&](const std::string& source) {
        // An exception from the runner is recorded as a failure here, and whatever the program had
        // shown until then is still returned for comparison.
        EXPECT_NO_THROW(EXPECT_EQ(runner.Run(source).unhandled, 0));
        return std::exchange(trace, {});
    });
}

}  // namespace
}  // namespace qz::test
