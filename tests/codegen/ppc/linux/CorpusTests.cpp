// Every script of the corpus through both generators. What it prints, how many exceptions reach the host and which
// compile errors it has must be the same, except for the scripts listed here, which need what a PowerPC run lacks.
// A listed script that comes to run alike fails, so that the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/ScriptCorpus.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

// The script is given as CorpusScript::FullName gives it, and the reason appears in the message
// when the script runs alike after all.
struct Unfit {
    const char* script;  // topic/name
    const char* reason;
};

// What the PowerPC run lacks.
constexpr char kDestructors[] = "destructors, which never run: the run frees no object";
constexpr char kVariants[] = "Variants, whose routines the run does not have";
constexpr char kMemory[] = "more memory than there is, which ends the run in place of an exception";

// Being listed turns the test round: the two accounts must then differ. A script that fails for
// some other reason would pass unnoticed, so an entry needs a reason that holds.
constexpr Unfit kNotOnPowerPC[] = {
    {"arrays/exceptions", kMemory},
    {"calls/byref_passed_on", kVariants},
    {"calls/overloads", kVariants},
    {"calls/receiver_lifetime", kDestructors},
    {"calls/results_of_earlier_passes", kDestructors},
    {"classes/casts", kVariants},
    {"classes/destructors", kDestructors},
    {"classes/type_tests", kVariants},
    {"classes/variant_as_a_class", kVariants},
    {"conversions/operator_convert", kVariants},
    {"directives/hidden_classes", kVariants},
    {"exceptions/faults", kVariants},
    {"exceptions/raising_destructors", kDestructors},
    {"exceptions/retry", kDestructors},
    {"exceptions/unhandled", kDestructors},
    {"exceptions/unwinding", kDestructors},
    {"lifetime/cleared_during_comparison", kDestructors},
    {"lifetime/destructor_raises", kDestructors},
    {"lifetime/destructor_resizes", kDestructors},
    {"lifetime/failed_new", kMemory},
    {"lifetime/held_during_store", kDestructors},
    {"lifetime/long_chain", kDestructors},
    {"lifetime/program_end", kDestructors},
    {"lifetime/refilled", kDestructors},
    {"lifetime/released_fields", kDestructors},
    {"lifetime/resurrection", kDestructors},
    {"lifetime/scopes", kVariants},
    {"operators/concatenation", kVariants},
    {"routines/result_survives_destructors", kDestructors},
    {"routines/results", kVariants},
    {"variants/mismatch", kVariants},
    {"variants/round_trip", kVariants},
    {"examples/thermostat", kVariants},
    {"language/classes", kDestructors},
    {"language/variants", kVariants},
    {"language/what_surprises_people", kVariants},
};

// Listed, and so slow on PowerPC that it is not run there: each of its calls of the run crosses to the emulator.
constexpr const char* kTooSlowOnPowerPC[] = {"lifetime/long_chain"};

// What one run did, in a form that can be compared. OnIA32 leaves the failure empty, so a script
// that does not link or run on PowerPC can never be equal to it.
struct Account {
    std::vector<std::string> printed;
    int unhandled = 0;
    std::vector<PowerPCRunner::ReportedError> errors;
    std::string failure;  // why it did not link or run, on PowerPC

    bool operator==(const Account&) const = default;
};

// GoogleTest finds this by its name and the type of its argument, and uses it to show both
// accounts when a comparison fails.
void PrintTo(const Account& account, std::ostream* out) {
    for (const std::string& line : account.printed) *out << "\n    " << line;
    *out << "\n    (" << account.unhandled << " unhandled";
    for (const auto& [line, number] : account.errors) *out << ", error " << number << " in line " << line;
    if (!account.failure.empty()) *out << ", " << account.failure;
    *out << ")";
}

// The script is run before anything is read from it. A script that does not compile is told by its
// errors, which are compared by line and number only.
Account OnIA32(const std::string& source) {
    standin::Script script(source);
    script.Run();
    Account account;
    account.printed = script.Printed();
    account.unhandled = static_cast<int>(script.Unhandled().size());
    for (const standin::ScriptError& error : script.CompileErrors())
        account.errors.push_back({error.line, error.number});
    return account;
}

// The routines that neither the program nor the run has, which is the usual reason for not linking.
std::string MissingRoutines(const CompiledProgram& program, const PowerPCRunner& runner) {
    // All names are collected before any fixup is looked at, because a routine may be called by
    // code that comes before it. The sets also keep a routine that is called often from being
    // listed more than once, and sort the names.
    std::set<std::string> routines, missing;
    for (const SmartRef<CodeObject>& code : program.codeObjects) routines.insert(std::string(code->name.View()));
    for (const SmartRef<CodeObject>& code : program.codeObjects) {
        for (const Fixup& fixup : code->fixups) {
            const std::string name(fixup.name.View());
            // A name counts as missing only if neither the program nor the runner's table has it.
            if (fixup.NamesRoutine() && !routines.contains(name) && !runner.Table().Lookup(fixup.name))
                missing.insert(name);
        }
    }
    std::string text;
    for (const std::string& name : missing) text += " " + name;
    // Empty if nothing is missing; otherwise, for A and B, "; it lacks A B", ready to be put
    // behind the message of the error.
    return text.empty() ? text : "; it lacks" + text;
}

// Compile and Run both report trouble by throwing. If Run throws, nothing has been copied from the
// outcome, so the account holds no partial output.
Account OnPowerPC(const std::string& source, const standin::Host& host) {
    PowerPCRunner runner;
    // The builtins are looked up by name in the host, which is held by reference and so must
    // outlive the runner. They are imported before the script is compiled.
    runner.ImportBuiltins([&](const std::string& name) { return host.FindEntry(name); });
    Account account;
    SmartRef<CompiledProgram> program;
    try {
        program = runner.Compile(source);
        const PowerPCRunner::Outcome outcome = runner.Run(program);
        account.printed = outcome.printed;
        account.unhandled = outcome.unhandled;
    } catch (const std::runtime_error& error) {
        // Compile errors are a result to compare, since IA32 should have the same ones. Only when
        // there are none is the exception a failure, and missing routines are looked for only if
        // there is a program, that is, if Run was what threw.
        account.errors = runner.CompileErrors();
        if (account.errors.empty()) account.failure = error.what() + (program ? MissingRoutines(*program, runner) : "");
    }
    return account;
}

// Null for a script that is not listed, which must then run alike.
const Unfit* FindUnfit(const std::string& name) {
    const auto* found =
        std::ranges::find(kNotOnPowerPC, name, [](const Unfit& unfit) { return std::string(unfit.script); });
    return found == std::end(kNotOnPowerPC) ? nullptr : found;
}

// Written out without the TEST macro, since the scripts are known only when the corpus is read.
// Each instance holds its own copy of one script.
class OnBothTargets : public testing::Test {
public:
    explicit OnBothTargets(CorpusScript script) : script_(std::move(script)) {}

    void TestBody() override {
        // The skip comes before either run, so for such a script neither account is made, and its
        // place in the list above goes unchecked.
        if (std::ranges::find(kTooSlowOnPowerPC, script_.FullName()) != std::end(kTooSlowOnPowerPC)) {
            GTEST_SKIP() << "too slow on PowerPC";
        }
        // Each test loads a fresh host, which lives until both runs are over.
        standin::Host host;
        host.Load(standin::kScriptPlugin);
        const Account ia32 = OnIA32(script_.source);
        const Account powerPC = OnPowerPC(script_.source, host);
        if (const Unfit* unfit = FindUnfit(script_.FullName())) {
            EXPECT_NE(powerPC, ia32) << "Listed as needing " << unfit->reason
                                     << ", but runs alike: take it off the list";
        } else {
            EXPECT_EQ(powerPC, ia32);
        }
    }

private:
    CorpusScript script_;
};

// The initializer runs before main and so registers a test for each script before GoogleTest
// starts running them. Keeping the corpus also lets the last test look through it.
const std::vector<CorpusScript> kCorpus = [] {
    std::vector<CorpusScript> corpus = ReadScriptCorpus(QZ_SOURCE_FOLDER);
    for (const CorpusScript& script : corpus) {
        // The factory captures the script by value, because it is called long after the loop has
        // ended. GoogleTest deletes the object it returns.
        testing::RegisterTest(("OnBothTargets/" + script.topic).c_str(), script.name.c_str(), nullptr, nullptr,
                              __FILE__, __LINE__, [=] { return new OnBothTargets(script); });
    }
    return corpus;
}();

// A listed name that is misspelled, or whose script is gone, would match no test and so never be
// noticed by them.
TEST(OnBothTargets, ListsOnlyScriptsOfTheCorpus) {
    for (const Unfit& unfit : kNotOnPowerPC) {
        EXPECT_TRUE(std::ranges::any_of(kCorpus, [&](const CorpusScript& script) {
            return script.FullName() == unfit.script;
        })) << unfit.script;
    }
}

}  // namespace
}  // namespace qz::test
