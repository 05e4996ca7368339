// A QzScript instance whose events are taken care of: what it prints and what goes wrong is kept for the asking.
//
//     Host host;
//     host.Load(kScriptPlugin);
//     Script script("Print \"Hello\"");
//     script.Run();  // script.Printed() is {"Hello"}
#pragma once

#include <iosfwd>
#include <optional>

#include "standin/host/Value.h"

namespace qz::standin {

constexpr char kScriptPlugin[] = "QZScript500";

enum class ScriptState { Idle, Running, Finished, Failed };

struct ScriptError {
    int line = 0;  // counted from 1, as editors do; the event counts from 0
    int number = 0;
    std::string message = {};

    // The message is the same for every error.
    bool operator==(const ScriptError& other) const { return line == other.line && number == other.number; }
};

std::ostream& operator<<(std::ostream& out, ScriptState state);
std::ostream& operator<<(std::ostream& out, const ScriptError& error);

class Script {
public:
    // Both need a current Host that has loaded kScriptPlugin.
    Script();
    explicit Script(std::string_view source);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // For the members that have no function here, and to replace a handler: Instance().On("Input", ...).
    const Object& Instance() const { return instance_; }

    void SetSource(std::string_view source) { instance_.Set("Source", source); }
    void SetContext(const Object& context) { instance_.Set("Context", context); }
    ScriptState State() const { return static_cast<ScriptState>(instance_.Get<int>("State")); }

    void Precompile() { instance_.Call("Precompile"); }
    void Run() { instance_.Call("Run"); }
    void PartialRun(int32_t slice) { instance_.Call("PartialRun", slice); }
    void Reset() { instance_.Call("Reset"); }

    // Calls PartialRun until the script has ended.
    void RunInSlices(int32_t slice);

    // These grow over the life of the instance.
    const std::vector<std::string>& Printed() const { return printed_; }
    const std::vector<ScriptError>& CompileErrors() const { return compileErrors_; }
    const std::vector<std::string>& Unhandled() const { return unhandled_; }  // the exceptions' class names

private:
    Object instance_;
    std::vector<std::string> printed_;
    std::vector<ScriptError> compileErrors_;
    std::vector<std::string> unhandled_;
};

// The text of a UTF-8 file without its byte-order mark, and with LF for CR LF. Nothing when it cannot be read, and
// std::bad_alloc when memory runs out for it.
std::optional<std::string> ReadScriptFile(const std::string& path);

}  // namespace qz::standin
