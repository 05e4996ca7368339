// How far a time slice of PartialRun runs over its length, in milliseconds of wall time, for the ways in which a script
// can be brought to rest: it parks at its next yield or at the yield of a GoTo, or it has to be suspended, which is
// hardest when it is mostly inside the string routines.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/Script.h"

namespace qz::standin {
namespace {

// The argument of PartialRun is in thousandths of a millisecond.
constexpr int32_t kSlice = 5000;
constexpr double kSliceMilliseconds = kSlice / 1000.0;
constexpr int kSlices = 200;

struct Case {
    const char* title;
    const char* source;
};

constexpr Case kCases[] = {
    {"a loop that yields", "Dim i As Integer\nDo\ni = i + 1\nLoop"},
    {"a GoTo loop", "Dim i As Integer\nagain:\ni = i + 1\nGoTo again"},
    {"a loop with background tasks off", "Dim i As Integer\n#pragma disableBackgroundTasks\nDo\ni = i + 1\nLoop"},
    {"unchecked recursion building strings",
     "Sub F(n As Integer, s As String)\n#pragma StackOverflowChecking False\nIf n = 0 Then Return\n"
     "F n - 1, Left(s + \"ab\", 400)\nF n - 1, s + \"b\"\nEnd Sub\nF 60, \"\""},
};

double Percentile(std::vector<double>& values, double fraction) {
    std::ranges::sort(values);
    return values[static_cast<size_t>(fraction * (values.size() - 1))];
}

bool Measure(const Case& test) {
    Script script(test.source);
    std::vector<double> overruns;
    for (int slice = 0; slice < kSlices; ++slice) {
        auto start = std::chrono::steady_clock::now();
        script.PartialRun(kSlice);
        std::chrono::duration<double, std::milli> lasted = std::chrono::steady_clock::now() - start;
        overruns.push_back(lasted.count() - kSliceMilliseconds);
        if (script.State() != ScriptState::Running) return false;
    }
    double median = Percentile(overruns, 0.5);
    double high = Percentile(overruns, 0.95);
    double most = overruns.back();
    std::printf("%-36s median %6.2f   95%% %6.2f   max %6.2f\n", test.title, median, high, most);
    script.Reset();
    return true;
}

bool MeasureOverruns() {
    Host host;
    host.Load(kScriptPlugin);
    std::printf("overrun of a slice of %.0f ms, in ms, over %d slices\n", kSliceMilliseconds, kSlices);
    return std::ranges::all_of(kCases, Measure);
}

}  // namespace
}  // namespace qz::standin

int main() { return qz::standin::MeasureOverruns() ? EXIT_SUCCESS : EXIT_FAILURE; }
