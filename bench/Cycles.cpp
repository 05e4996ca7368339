// What a tiny script costs an application that runs such scripts all day, in microseconds of processor time.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

constexpr char kSource[] = R"(
Dim i, total As Integer
For i = 1 To 10
  total = total + i * i
Next
Print "Total: " + Str(total)
)";
constexpr char kOutput[] = "Total: 385";

constexpr int kRounds = 7;
constexpr int kCyclesInARound = 300;
constexpr double kMicrosecondsInASecond = 1e6;

// The best round counts: the first warms the process up, and any may be disturbed.
template <typename Cycle>
void Measure(const char* title, Cycle cycle) {
    std::clock_t best = std::numeric_limits<std::clock_t>::max();
    for (int round = 0; round < kRounds; ++round) {
        std::clock_t start = std::clock();
        for (int i = 0; i < kCyclesInARound; ++i) cycle();
        best = std::min(best, std::clock() - start);
    }
    std::printf("%-44s %8.0f\n", title, kMicrosecondsInASecond * best / CLOCKS_PER_SEC / kCyclesInARound);
}

bool MeasureCycles() {
    Host host({.countStrings = false});
    host.Load(kScriptPlugin);

    Script kept;
    Measure("set source, compile, run", [&] {
        kept.SetSource(kSource);
        kept.Run();
    });
    Measure("the same in a new instance, then destroy it", [] { Script(kSource).Run(); });
    Measure("run again", [&] { kept.Run(); });
    return std::ranges::count(kept.Printed(), kOutput) == 2 * kRounds * kCyclesInARound;
}

}  // namespace
}  // namespace qz::standin

int main() { return qz::standin::MeasureCycles() ? EXIT_SUCCESS : EXIT_FAILURE; }
