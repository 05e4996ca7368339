// Lets a test stand where a script would: inside a run, below callers that are built like generated code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Objects.h"
#include "runtime/Run.h"

namespace qz::test {

using namespace runtime;

using Action = std::function<void()>;
using Events = std::vector<std::string>;

class RecordingSink : public ScriptEventSink {
public:
    void ReportRuntimeError(RuntimeErrorCode code, int32_t line) override;
    void Print(std::string_view text) override;
    CountedString Input(std::string_view prompt) override;
    void Poll() override { ++polls; }
    AfterPause Pause() override;

    Events events;
    int polls = 0;
    CountedString answer;
    Action onPrint = [] {};
    std::function<AfterPause()> onPause = [] { return AfterPause::Continue; };
};

// Runs the action as the program body. Its frames may be jumped over, so there it must own nothing.
void Execute(RunRecord& run, const Action& body);

// Fails the test unless the run gives back every block that it took.
Events RunScript(const Action& body);

enum class CallSite { Handler, FarVariable, NoVariable, NoArguments, NoHandler };

struct Landing {
    bool landed = false;
    ObjectHeader* exception = nullptr;  // with the handler's reference
};

// Calls the action from hand-assembled code, with a landing block of that kind after the call.
Landing CallFrom(CallSite site, const Action& action);

// The class of the exception that the action raises, or the empty text.
std::string RaisedBy(const Action& action);

// A class with one reference field, as a lookup routine would leave it.
struct Node {
    ObjectHeader header;
    ObjectHeader* field;
};
ClassRecord* NewClass(ObjectRoutine finaliser = nullptr, ClassRecord* superclass = nullptr, int32_t interfaces = 0);
inline ObjectHeader*& FieldOf(ObjectHeader* object) { return reinterpret_cast<Node*>(object)->field; }

inline std::string Take(StringStorage* string) { return std::string(CountedString::Adopt(string).View()); }

// The allocations that may fail, which are all of the run-time's but those of strings.
struct Heap {
    static inline int liveBlocks = 0;
    static inline int allocations = 0;
    static inline int failFrom = INT32_MAX;  // compared with `allocations`
    static inline size_t largestBlock = SIZE_MAX;
};

}  // namespace qz::test
