#include "hostile/Hunt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "hostile/LastWords.h"
#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using standin::Script;
using standin::ScriptError;
using standin::ScriptState;

// Many programs never end.
constexpr int kMostSlices = 8;
constexpr int32_t kSliceMicroseconds = 20'000;

// Far beyond what any program takes on the slowest machine.
constexpr auto kHang = std::chrono::minutes(3);

// The engine puts its own two failures on the first line. A program leaves that line empty, to keep them apart from
// the errors of the same numbers that have a place in the text.
const ScriptError kCompilerFailure = {.line = 1, .number = 5};
const ScriptError kLinkFailure = {.line = 1, .number = 11};

struct Program {
    bool Mentions(std::string_view word) const {
        auto same = [](uint8_t a, uint8_t b) { return std::tolower(a) == std::tolower(b); };
        return !std::ranges::search(source, word, same).empty();
    }

    // No library is ever loaded, and a routine that #if hides is declared but has no code.
    bool MayFailToLink() const { return Mentions("Declare") || Mentions("#if"); }

    bool SwitchesACheckOff() const { return Mentions("NilObjectChecking") || Mentions("StackOverflowChecking"); }

    std::string prefix;
    uint32_t seed = 0;
    std::string source;
};

Program current;

void ShowCurrentProgram() {
    std::fprintf(stderr, "--- program %u%s--- replay it with %s_SEED=%u %s_COUNT=1\n", current.seed,
                 current.source.c_str(), current.prefix.c_str(), current.seed, current.prefix.c_str());
    std::fflush(stderr);
}

// Ends the process when the test stays with one program for ever.
class Watchdog {
public:
    ~Watchdog() {
        stopped_ = true;
        Feed();
        thread_.join();
    }

    void Feed() {
        std::lock_guard lock(mutex_);
        fed_ = true;
        if (stopped_) wake_.notify_one();
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kHang, [this] { return stopped_.load(); })) {
            if (std::exchange(fed_, false)) continue;
            std::fputs("This program hangs:\n", stderr);
            ShowCurrentProgram();
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool fed_ = false;
    std::atomic<bool> stopped_ = false;
    std::thread thread_{&Watchdog::Watch, this};
};

// What is wrong with the outcome, or nothing.
std::string Try(const Program& program, Script& script, Tally& tally) {
    size_t earlierErrors = script.CompileErrors().size();
    script.Reset();
    script.SetSource(program.source);
    script.Precompile();

    std::span errors = std::span(script.CompileErrors()).subspan(earlierErrors);
    if (std::ranges::count(errors, kCompilerFailure)) return "The compiler failed within";
    if (std::ranges::count(errors, kLinkFailure) && !program.MayFailToLink()) return "The link failed";
    if (!errors.empty()) return {};

    ++tally.compiled;
    if (program.SwitchesACheckOff()) return {};
    for (int slice = 0; slice < kMostSlices; ++slice) {
        script.PartialRun(kSliceMicroseconds);
        if (script.State() == ScriptState::Running) continue;
        ++tally.ended;
        break;
    }
    return {};
}

}  // namespace

uint32_t Setting(const char* variable, uint32_t fallback) {
    const char* text = std::getenv(variable);
    return text ? std::stoul(text) : fallback;
}

Tally Hunt(std::string_view prefix, uint32_t firstSeed, uint32_t count,
           const std::function<std::string(uint32_t seed)>& programOf) {
    standin::Host host({.countStrings = false});
    host.Load(standin::kScriptPlugin);
    Script script;
    script.Instance().On("Print", nullptr);

    CallOnCrash(ShowCurrentProgram);
    Watchdog watchdog;
    Tally tally;
    for (uint32_t i = 0; i < count; ++i) {
        current = {std::string(prefix), firstSeed + i, '\n' + programOf(firstSeed + i)};
        watchdog.Feed();

        std::string fault = Try(current, script, tally);
        for (const std::string& report : TakeReports()) fault += "\nReported: " + report;
        if (fault.empty()) continue;
        ADD_FAILURE() << fault;
        ShowCurrentProgram();
    }
    return tally;
}

}  // namespace qz::test
