// Each allocation that the script plug-in makes in one call of a QzScript fails in turn, and the instance must come out
// of it whole: the next run either says that memory ran out, as error 5, or runs the script as if nothing had
// happened. Runs under the shim of FailOneAllocation.cpp, which fails only the plug-in's own allocations, so that the
// host's books stay whole.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

using FailAllocationFunction = bool(const char* library, long nth);

const std::string kLibrary = std::string(kScriptPlugin) + ".so";

class FailedAllocation : public testing::Test {
protected:
    FailedAllocation() { host.Load(kScriptPlugin); }

    void SetUp() override {
        if (!failAllocation) GTEST_SKIP() << "needs the shim";
    }

    const host::HostClassDefinition& ScriptClass() {
        for (const Registration& registration : host.Registrations()) {
            auto* record = std::get_if<const host::HostClassDefinition*>(&registration);
            if (record && std::string_view((*record)->name) == "QzScript") return **record;
        }
        throw HostError("no QzScript");
    }

    // Calls `operation` once for each allocation of the plug-in's within it, failing that one, and `check` after each
    // with memory back. The last call fails none.
    template <typename Operation, typename Check>
    void FailEachAllocationOf(Operation operation, Check check) {
        for (long nth = 1;; ++nth) {
            failAllocation(kLibrary.c_str(), nth);
            operation();
            bool failed = failAllocation(kLibrary.c_str(), 0);
            SCOPED_TRACE(failed ? "allocation " + std::to_string(nth) + " failed" : "no allocation failed");
            check();
            if (!failed) {
                EXPECT_GT(nth, 1) << "the operation allocated nothing";
                return;
            }
        }
    }

    // What one more run gives: the printed lines and the errors that it adds.
    struct Outcome {
        std::vector<std::string> printed;
        std::vector<ScriptError> errors;
        ScriptState state;
    };
    static Outcome RunAgain(Script& script) {
        size_t printed = script.Printed().size();
        size_t errors = script.CompileErrors().size();
        script.Run();
        return {{script.Printed().begin() + printed, script.Printed().end()},
                {script.CompileErrors().begin() + errors, script.CompileErrors().end()},
                script.State()};
    }

    static void ExpectToRun(Script& script, const std::string& printed) {
        Outcome outcome = RunAgain(script);
        EXPECT_EQ(outcome.printed, std::vector<std::string>{printed});
        EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
        EXPECT_EQ(outcome.state, ScriptState::Finished);
    }

    static inline auto* failAllocation =
        reinterpret_cast<FailAllocationFunction*>(dlsym(RTLD_DEFAULT, "FailAllocationOf"));
    Host host;
};

// The script calls one of the host's built-in functions, which the engine holds among its imports.
constexpr char kSource[] = "Print Str(Abs(-2))";

TEST_F(FailedAllocation, LeavesAnInstanceWhoseConstructorRanOutOfMemoryReadyToRun) {
    Script script;
    HostObject* instance = script.Instance().Pointer();
    const host::HostClassDefinition& record = ScriptClass();
    FailEachAllocationOf(
        [&] {
            record.destructor(instance);
            record.constructor(instance);
        },
        [&] {
            script.SetSource(kSource);
            ExpectToRun(script, "2");
        });
}

TEST_F(FailedAllocation, SaysThatMemoryRanOutWhereARunCannotHaveAnEngine) {
    Script script;
    HostObject* instance = script.Instance().Pointer();
    const host::HostClassDefinition& record = ScriptClass();
    record.destructor(instance);
    failAllocation(kLibrary.c_str(), 1);
    record.constructor(instance);
    script.SetSource(kSource);

    failAllocation(kLibrary.c_str(), 1);
    Outcome outcome = RunAgain(script);
    ASSERT_TRUE(failAllocation(kLibrary.c_str(), 0));
    EXPECT_TRUE(outcome.printed.empty());
    EXPECT_EQ(outcome.errors, std::vector<ScriptError>({{.line = 1, .number = 5}}));
    EXPECT_EQ(outcome.state, ScriptState::Failed);

    ExpectToRun(script, "2");
}

// A text longer than the pool's blocks, so that its copy comes from malloc. The old one, and its program, must not run.
TEST_F(FailedAllocation, RunsTheNewSourceWhoseCopyRanOutOfMemory) {
    Script script("Print \"old\"");
    script.Precompile();
    std::string source = "Print \"new\"\n' " + std::string(100'000, '-') + "\n";
    FailEachAllocationOf([&] { script.SetSource(source); }, [&] { ExpectToRun(script, "new"); });
}

// The built-in functions and the context's members are imported again for a new context.
TEST_F(FailedAllocation, RunsWithTheContextWhoseMembersRanOutOfMemory) {
    host.DefineClass("Ctx").AddMethod("Function Twice(c As Ctx, n As Integer) As Integer", [](int n) { return 2 * n; });
    Object context = host.New("Ctx");
    Script script("Print Str(Abs(-Twice(21)))");
    FailEachAllocationOf([&] { script.SetContext(context); }, [&] { ExpectToRun(script, "42"); });
}

}  // namespace
}  // namespace qz::standin
