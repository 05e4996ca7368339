// Runs every <topic>/<name>.qzs of this folder through the built plug-in: at one go as the test `topic.name`, and in
// the shortest time slices as `Sliced/topic.name`. The files are found at run time, so a new one needs no build.
// The examples are run too, and so is every block of the documentation that is fenced as "basic".
//
// A script's comments say what must happen, and nothing else may:
//
//     ' expect: text         the next line that is printed, counting these comments from the top of the file
//     ' expect error: 11, 2  the compile errors of this line
//     ' expect unhandled     an exception reaches the host

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "support/ScriptCorpus.h"

namespace qz::standin {
namespace {

struct Expectations {
    std::string output;
    std::vector<ScriptError> errors;
    size_t unhandled = 0;

    bool IsEmpty() const { return output.empty() && errors.empty() && unhandled == 0; }
    ScriptState FinalState() const {
        return errors.empty() && !unhandled ? ScriptState::Finished : ScriptState::Failed;
    }
};

bool Consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// False for a comment that is none of the three, as a misspelt one would otherwise check nothing.
bool ReadExpectation(std::string_view comment, int line, Expectations& expected) {
    if (Consume(comment, ":")) {
        Consume(comment, " ");
        expected.output.append(comment) += '\n';
        return true;
    }
    if (Consume(comment, " error:")) {
        std::istringstream numbers{std::string(comment)};
        for (std::string number; std::getline(numbers, number, ',');)
            expected.errors.push_back({line, std::stoi(number)});
        return !comment.empty();
    }
    return comment == " unhandled" && ++expected.unhandled;
}

Expectations ReadExpectations(const std::string& source) {
    constexpr std::string_view kMarker = "' expect";

    Expectations expected;
    std::istringstream lines(source);
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number) {
        size_t marker = line.find(kMarker);
        if (marker == line.npos) continue;
        EXPECT_TRUE(ReadExpectation(std::string_view(line).substr(marker + kMarker.size()), number, expected))
            << "Line " << number << " has an expectation that cannot be read";
    }
    return expected;
}

std::string OutputOf(const Script& script) {
    std::string output;
    for (const std::string& text : script.Printed()) output += text + '\n';
    return output;
}

// Declarations are read before statements, so errors do not arrive in the order of their lines.
std::vector<ScriptError> ErrorsByLine(const Script& script) {
    std::vector<ScriptError> errors = script.CompileErrors();
    std::ranges::stable_sort(errors, {}, &ScriptError::line);
    return errors;
}

class ScriptTest : public testing::Test {
public:
    ScriptTest(std::string source, bool sliced) : source_(std::move(source)), sliced_(sliced) {}

    void TestBody() override {
        Expectations expected = ReadExpectations(source_);
        ASSERT_FALSE(expected.IsEmpty()) << "The script expects nothing";

        Host host;
        host.Load(kScriptPlugin);
        Check(expected);
        EXPECT_EQ(host.TakeRaised(), std::vector<std::string>());
        EXPECT_EQ(host.Live(), LiveCounts());
    }

private:
    void Check(const Expectations& expected) {
        Script script(source_);
        sliced_ ? script.RunInSlices(0) : script.Run();

        EXPECT_EQ(ErrorsByLine(script), expected.errors);
        EXPECT_EQ(OutputOf(script), expected.output);
        EXPECT_EQ(script.Unhandled().size(), expected.unhandled);
        EXPECT_EQ(script.State(), expected.FinalState());
    }

    std::string source_;
    bool sliced_;
};

std::vector<test::CorpusScript> RegisterScripts() {
    std::vector<test::CorpusScript> cases = test::ReadScriptCorpus(QZ_SOURCE_FOLDER);
    for (bool sliced : {false, true}) {
        for (const test::CorpusScript& script : cases) {
            std::string suite = (sliced ? "Sliced/" : "") + script.topic;
            testing::RegisterTest(suite.c_str(), script.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [=] { return new ScriptTest(script.source, sliced); });
        }
    }
    return cases;
}

const std::vector<test::CorpusScript> kCases = RegisterScripts();

TEST(Scripts, AreFoundInEveryPlace) {
    for (const char* topic : {"flow", "examples", "README", "language"}) {
        EXPECT_GT(std::ranges::count(kCases, topic, &test::CorpusScript::topic), 0) << topic;
    }
}

}  // namespace
}  // namespace qz::standin
