// The host and the script plug-in, each with its own copy of the C++ run-time, in a process whose memory is really
// full. The other tests make operator new fail while malloc still gives memory, which hides what the run-time itself
// needs to throw.

#include <gtest/gtest.h>

#include <new>
#include <optional>

#include "platform/Modules.h"
#include "standin/host/Host.h"
#include "standin/host/Movies.h"
#include "standin/host/Script.h"
#include "support/FullMemory.h"

namespace qz::standin {
namespace {

using test::FullMemory;

TEST(FullMemory, EndsAHostEntryThatCannotHaveEvenTheMemoryToThrow) {
    EXPECT_EXIT(
        {
            Host host;
            FullMemory memory;
            EndingIfMemoryRunsOut([] { return new char[64]; });
        },
        testing::ExitedWithCode(kOutOfMemoryStatus), "host: out of memory");
}

// What the host catches still comes as an exception, or as nil from the form that does not throw.
TEST(FullMemory, ThrowsWhereThereIsRoomToThrow) {
    Host host;
    size_t tooLarge = size_t(1) << 31;
    EXPECT_THROW(static_cast<void>(new char[tooLarge]), std::bad_alloc);
    EXPECT_EQ(new (std::nothrow) char[tooLarge], nullptr);
}

// The host's own entries need memory, which a full memory would deny them. So the memory comes back when the plug-in
// first asks for an event's handler, which it does only to report how the compile or the run ended: up to then the
// plug-in is on its own. It finds the host's entries by name the first time that it needs each, which takes the host's
// memory too, so a first script has them found beforehand.
class ScriptInFullMemory : public testing::Test {
protected:
    ScriptInFullMemory() {
        original = host.FindEntry("GetEventInstance");
        host.Provide("GetEventInstance", GiveBackAndFindHandler);
        host.Load(kScriptPlugin);
        Script("Print \"\"").Run();
    }
    ~ScriptInFullMemory() override { memory = nullptr; }

    // Calls Run as the application would, but without the host's books, which take memory.
    void RunInFullMemory(Script& script) {
        auto run = script.Instance().GetClass().GetMethod("Run", 1).function.As<void(HostObject*)>();
        FullMemory full;
        memory = &full;
        run(script.Instance().Pointer());
        full.GiveBack();
        memory = nullptr;
    }

    static void* GiveBackAndFindHandler(HostObject* instance, int32_t token) {
        if (memory) memory->GiveBack();
        return original.As<void*(HostObject*, int32_t)>()(instance, token);
    }

    static inline FullMemory* memory = nullptr;
    static inline host::HostFunction original;
    Host host;
};

// Its run takes memory of the plug-in's alone before it prints.
constexpr char kSource[] =
    "Class Cell\n"
    "  Dim nxt As Cell\n"
    "End Class\n"
    "Dim c As Cell\n"
    "c = New Cell\n"
    "Print \"made\"\n";

// Once memory is back, the same script compiles and runs as if nothing had happened.
void ExpectTheNextRunToWork(Script& script) {
    script.Run();
    EXPECT_EQ(script.Printed(), std::vector<std::string>({"made"}));
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

TEST_F(ScriptInFullMemory, ACompileFailsWithTheErrorForWantOfMemoryAndTheNextRunWorks) {
    Script script(kSource);
    RunInFullMemory(script);
    EXPECT_EQ(script.CompileErrors(), std::vector<ScriptError>({{.line = 1, .number = 5}}));
    EXPECT_EQ(script.State(), ScriptState::Failed);
    EXPECT_TRUE(script.Printed().empty());

    ExpectTheNextRunToWork(script);
    EXPECT_EQ(script.CompileErrors().size(), 1u);
}

// The memory that a throw in a full memory spends is taken back once memory has come back, so that however often it
// fills and empties, each compile that it stops says so.
TEST_F(ScriptInFullMemory, EveryFullMemoryInTurnFailsItsCompileWithTheErrorForWantOfMemory) {
    constexpr int kFullMemories = 4;
    for (int time = 0; time < kFullMemories; ++time) {
        Script script(kSource);
        RunInFullMemory(script);
        EXPECT_EQ(script.CompileErrors(), std::vector<ScriptError>({{.line = 1, .number = 5}})) << time;
    }
}

TEST_F(ScriptInFullMemory, ARunStopsForWantOfMemoryAndTheNextRunWorks) {
    Script script(kSource);
    script.Precompile();
    ASSERT_TRUE(script.CompileErrors().empty());
    RunInFullMemory(script);
    EXPECT_EQ(script.Unhandled(), std::vector<std::string>({"OutOfMemoryException"}));
    EXPECT_EQ(script.State(), ScriptState::Failed);
    EXPECT_TRUE(script.Printed().empty());

    ExpectTheNextRunToWork(script);
    EXPECT_EQ(script.Unhandled().size(), 1u);
}

// The movie plug-in looks for QuickTime when it first needs it, with texts that a full memory denies it. Here memory
// fills as the plug-in has the host's last answer before that, and comes back once the call has returned; the host
// calls again only then.
class MovieInFullMemory : public testing::Test {
protected:
    MovieInFullMemory() {
        original = host.FindEntry("StringGetCString");
        host.Provide("StringGetCString", TextAndThenFullMemory);
        host.Load("qzqt500");
    }

    static const char* TextAndThenFullMemory(host::HostString* string) {
        const char* text = original.As<const char*(host::HostString*)>()(string);
        if (std::exchange(fillsNext, false)) memory.emplace();
        return text;
    }

    static inline std::optional<FullMemory> memory;
    static inline bool fillsNext = false;
    static inline host::HostFunction original;
    Host host;
};

TEST_F(MovieInFullMemory, EveryFullMemoryInTurnLeavesTheMovieUnmade) {
    // The movie tests put one beside the programs for a while.
    if (!platform::LoadedModulePath("QuickTime.qts").empty())
        GTEST_SKIP() << "QuickTime was found as the plug-in loaded";
    constexpr int kFullMemories = 4;
    Object item = NewFolderItem("movie");
    auto create = item.GetClass().GetMethod("CreateMovie", 1).function.As<HostObject*(HostObject*)>();
    for (int time = 0; time < kFullMemories; ++time) {
        fillsNext = true;
        HostObject* movie = create(item.Pointer());
        memory.reset();
        EXPECT_EQ(movie, nullptr) << time;
    }
}

}  // namespace
}  // namespace qz::standin
