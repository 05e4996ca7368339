// A method of the context object takes that object as a parameter which the script never writes. It must not count when
// the script's arguments are dealt out to the optional parameters.
#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

TEST(HiddenParameters, LeaveOptionalParametersTheirArguments) {
    Host host;
    host.Load(kScriptPlugin);
    std::vector<int> received;
    host.DefineClass("Ctx").AddMethod("Sub Foo(c As Ctx, a As Integer, b As Integer = 1)", [&](int a, int b) {
        received.insert(received.end(), {a, b});
    });

    Script accepted("Foo 5, 7\nFoo 6");
    accepted.SetContext(host.New("Ctx"));
    accepted.Run();
    EXPECT_EQ(received, (std::vector{5, 7, 6, 1}));

    Script refused("Foo\nFoo 1, 2, 3\nFoo 1, \"a\"");
    refused.SetContext(host.New("Ctx"));
    refused.Run();
    EXPECT_EQ(refused.CompileErrors(), (std::vector<ScriptError>{{1, 7}, {2, 6}, {3, 9}}));
}

}  // namespace
}  // namespace qz::standin
