// A host with the script plug-in loaded. When a test ends, nothing of the host's may be left alive.
#pragma once

#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {

using Lines = std::vector<std::string>;
using Errors = std::vector<ScriptError>;

constexpr char kAlreadyRunning[] = "QzScriptAlreadyRunningException";

class EngineTest : public testing::Test {
protected:
    explicit EngineTest(HostOptions options = {}) : host(options) { host.Load(kScriptPlugin); }

    void TearDown() override {
        EXPECT_EQ(host.TakeRaised(), Lines());
        EXPECT_EQ(host.Live(), LiveCounts());
    }

    Host host;
};

// Runs its tests once with Run, and once with the shortest slices of PartialRun.
class EitherWayTest : public EngineTest, public testing::WithParamInterface<bool> {
protected:
    void RunToEnd(Script& script) const { GetParam() ? script.RunInSlices(0) : script.Run(); }
};

inline std::string WayOfRunning(const testing::TestParamInfo<bool>& sliced) {
    return sliced.param ? "Sliced" : "Whole";
}

}  // namespace qz::standin
