// An application compiles and runs scripts for days, good and bad, and none of them may leave anything behind.
// QZ_LONG_LIFE_CYCLES asks for more cycles than the usual few rounds.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/EngineTest.h"
#include "engine/ExecutableBytes.h"
#include "engine/FloatingPointStack.h"
#include "support/EveryConstruct.h"
#include "support/Heap.h"

namespace qz::standin {
namespace {

constexpr int kLeastMeasuredRounds = 3;

// The string pool takes a chunk at a time from the heap, and may need its last one late.
constexpr size_t kPoolChunk = 8300;  // with the heap's own overhead

// Each ends a run by an unhandled exception, with objects, strings, arrays and Variants alive in frames and in globals.
constexpr const char* kFaults[] = {
    "Raise New RuntimeException", "held.other.text = text", "texts(2) = text",    "Return 1 + Real(held)",
    "held = Holder(problem)",     "Return Deep(text)",      "held.raises = True",
};

constexpr char kBeforeFault[] = R"(
Class Holder
  Dim other As Holder, text As String, raises As Boolean
  Sub ~Holder()
    If raises Then Raise New RuntimeException
  End Sub
End Class
Dim kept(1) As Variant
Function Real(v As Variant) As Double
  Return v
End Function
Function Deep(text As String) As Double
  Return Deep(text) + 1
End Function
Function Risky(text As String, problem As Object) As Double
  Dim texts(1) As String, held As Holder
  held = New Holder
  held.text = text + Str(Sqrt(2))
  texts(0) = Ucase(held.text)
  kept(0) = texts(0)
)";

constexpr char kAfterFault[] = R"(
End Function
kept(1) = New Holder
Print Str(0.5 + Risky("1" + Input("?"), New RuntimeException))
)";

struct Cycle {
    std::string source;
    bool sliced = false;
};

// Between them, the test scripts have every error that a compile can report.
void AddScriptsWithErrors(std::vector<Cycle>& cycles) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(QZ_SCRIPTS_FOLDER)) {
        std::string source = file.path().extension() == ".qzs" ? ReadScriptFile(file.path().string()).value() : "";
        if (source.find("' expect error") != source.npos) cycles.push_back({source});
    }
}

std::vector<Cycle> OneRound() {
    std::vector<Cycle> cycles = {
        {std::string(test::kEveryConstruct)},
        {"Sub Ring()\nDeclare Sub Beep Lib \"user32\"\nBeep\nEnd Sub"},  // fails only when it is linked
    };
    for (const std::string& source : test::ScriptsCutShort()) cycles.push_back({source});
    AddScriptsWithErrors(cycles);
    for (std::string fault : kFaults) {
        for (bool sliced : {false, true}) cycles.push_back({kBeforeFault + fault + kAfterFault, sliced});
    }
    return cycles;
}

class LongLife : public EngineTest {
protected:
    // Gives the bytes of the heap that are in use afterwards.
    size_t RunRound() {
        size_t unhandled = 0;
        for (const Cycle& cycle : round) {
            Script script(cycle.source);
            cycle.sliced ? script.RunInSlices(0) : script.Run();
            unhandled += script.Unhandled().size();
        }
        EXPECT_EQ(unhandled, 2 * std::size(kFaults));
        EXPECT_TRUE(test::IsFloatingPointStackEmpty());
        EXPECT_EQ(host.Live(), LiveCounts());
        return test::HeapInUse();
    }

    int MeasuredRounds() const {
        const char* cycles = std::getenv("QZ_LONG_LIFE_CYCLES");
        return std::max<int>(kLeastMeasuredRounds, cycles ? std::stoi(cycles) / round.size() + 1 : 0);
    }

    const std::vector<Cycle> round = OneRound();
};

TEST_F(LongLife, CyclesLeaveNothingBehind) {
    // What a process makes once, it makes in the first round.
    RunRound();
    const size_t executableBytes = test::CountExecutableBytes();
    const size_t heapAtFirst = RunRound();

    // A single heap block that a single script loses would show in every round.
    int roundsThatGrew = 0;
    size_t heap = heapAtFirst;
    for (int i = 0; i < MeasuredRounds(); ++i) {
        size_t before = std::exchange(heap, RunRound());
        roundsThatGrew += heap > before;
    }
    EXPECT_LE(roundsThatGrew, MeasuredRounds() / 2);
    EXPECT_LE(heap, heapAtFirst + kPoolChunk);
    const size_t executableAtEnd = test::CountExecutableBytes();
    EXPECT_EQ(executableAtEnd, executableBytes);
    std::printf(
        "%zu cycles: heap in use %zu bytes after the first rounds and %zu after the last, having grown in %d "
        "of %d rounds; executable %zu bytes and %zu\n",
        (MeasuredRounds() + 2) * round.size(), heapAtFirst, heap, roundsThatGrew, MeasuredRounds(), executableBytes,
        executableAtEnd);

    Script alive("Print \"\"");
    alive.Precompile();
    EXPECT_GT(test::CountExecutableBytes(), executableBytes) << "the count misses a script's pages";
}

}  // namespace
}  // namespace qz::standin
