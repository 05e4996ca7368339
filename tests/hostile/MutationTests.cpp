// Whatever the text, a compile gives a program or a numbered error, and a program cannot harm its host. This tries that
// on mutants of the scripts in tests/scripts. A longer hunt, best made with the sanitizers:
//
//     QZ_MUTANT_SEED=1000 QZ_MUTANT_COUNT=5000 scripts/launch build/sanitize/bin/hostile_tests
//
// The mutants have consecutive seeds. A run that is abandoned keeps its objects, so give each process a few thousand.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "hostile/LastWords.h"
#include "hostile/Mutator.h"
#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using standin::Script;
using standin::ScriptError;
using standin::ScriptState;

constexpr uint32_t kDefaultSeed = 1;
constexpr uint32_t kDefaultCount = 400;

// Many mutants never end.
constexpr int kMostSlices = 8;
constexpr int32_t kSliceMicroseconds = 20'000;

// Far beyond what any mutant takes on the slowest machine.
constexpr auto kHang = std::chrono::minutes(3);

// The engine puts its own two failures on the first line. A mutant leaves that line empty, to keep them apart from the
// errors of the same numbers that have a place in the text.
const ScriptError kCompilerFailure = {.line = 1, .number = 5};
const ScriptError kLinkFailure = {.line = 1, .number = 11};

uint32_t Setting(const char* variable, uint32_t fallback) {
    const char* text = std::getenv(variable);
    return text ? std::stoul(text) : fallback;
}

Mutator ReadCorpus() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QZ_SCRIPTS_FOLDER)) {
        if (entry.path().extension() == ".qzs") paths.push_back(entry.path().generic_string());
    }
    std::ranges::sort(paths);

    Mutator mutator;
    for (const std::string& path : paths) mutator.AddScript(standin::ReadScriptFile(path).value());
    return mutator;
}

struct Mutant {
    bool Mentions(std::string_view word) const {
        auto same = [](uint8_t a, uint8_t b) { return std::tolower(a) == std::tolower(b); };
        return !std::ranges::search(source, word, same).empty();
    }

    // No library is ever loaded, and a routine that #if hides is declared but has no code.
    bool MayFailToLink() const { return Mentions("Declare") || Mentions("#if"); }

    bool SwitchesACheckOff() const { return Mentions("NilObjectChecking") || Mentions("StackOverflowChecking"); }

    uint32_t seed = 0;
    std::string source;
};

Mutant current;

void ShowCurrentMutant() {
    std::fprintf(stderr, "--- mutant %u%s--- replay it with QZ_MUTANT_SEED=%u QZ_MUTANT_COUNT=1\n", current.seed,
                 current.source.c_str(), current.seed);
    std::fflush(stderr);
}

// Ends the process when the test stays with one mutant for ever.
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
            std::fputs("This mutant hangs:\n", stderr);
            ShowCurrentMutant();
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool fed_ = false;
    std::atomic<bool> stopped_ = false;
    std::thread thread_{&Watchdog::Watch, this};
};

struct Tally {
    uint32_t compiled = 0;
    uint32_t ended = 0;
};

// What is wrong with the outcome, or nothing.
std::string Try(const Mutant& mutant, Script& script, Tally& tally) {
    size_t earlierErrors = script.CompileErrors().size();
    script.Reset();
    script.SetSource(mutant.source);
    script.Precompile();

    std::span errors = std::span(script.CompileErrors()).subspan(earlierErrors);
    if (std::ranges::count(errors, kCompilerFailure)) return "The compiler failed within";
    if (std::ranges::count(errors, kLinkFailure) && !mutant.MayFailToLink()) return "The link failed";
    if (!errors.empty()) return {};

    ++tally.compiled;
    if (mutant.SwitchesACheckOff()) return {};
    for (int slice = 0; slice < kMostSlices; ++slice) {
        script.PartialRun(kSliceMicroseconds);
        if (script.State() == ScriptState::Running) continue;
        ++tally.ended;
        break;
    }
    return {};
}

TEST(Mutants, CompileOrReportAnErrorAndRunWithoutHarm) {
    const uint32_t firstSeed = Setting("QZ_MUTANT_SEED", kDefaultSeed);
    const uint32_t count = Setting("QZ_MUTANT_COUNT", kDefaultCount);
    const Mutator mutator = ReadCorpus();

    standin::Host host({.countStrings = false});
    host.Load(standin::kScriptPlugin);
    Script script;
    script.Instance().On("Print", nullptr);

    CallOnCrash(ShowCurrentMutant);
    Watchdog watchdog;
    Tally tally;
    for (uint32_t i = 0; i < count; ++i) {
        current = {firstSeed + i, '\n' + mutator.Mutant(firstSeed + i)};
        watchdog.Feed();

        std::string fault = Try(current, script, tally);
        for (const std::string& report : TakeReports()) fault += "\nReported: " + report;
        if (fault.empty()) continue;
        ADD_FAILURE() << fault;
        ShowCurrentMutant();
    }
    std::printf("%u mutants: %u compiled, and %u of those ran to their end\n", count, tally.compiled, tally.ended);

    // Otherwise the mutator has gone wrong, and little but the parser's first error is being tried.
    if (count >= kDefaultCount) {
        EXPECT_GT(tally.ended, count / 5);
    }
}

}  // namespace
}  // namespace qz::test
