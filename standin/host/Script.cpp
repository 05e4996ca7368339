/*
 * Runs a QzScript instance and collects what its events report, and reads script files into text.
 * The constructor attaches handlers that append to the Script's own lists. As they hold a pointer
 * to the Script, it cannot be copied, and the destructor detaches them.
 */
#include "standin/host/Script.h"

#include <cerrno>
#include <cstdio>
#include <ostream>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kReadBlockSize = 16384;
constexpr const char* kStateNames[] = {"idle", "running", "finished", "failed"};

}  // namespace

std::ostream& operator<<(std::ostream& out, ScriptState state) {
    auto number = static_cast<size_t>(state);
    // State() casts whatever integer the instance gives, so a number without a name is printed as
    // it is. The names must keep the order of ScriptState.
    return number < std::size(kStateNames) ? out << kStateNames[number] : out << number;
}

std::ostream& operator<<(std::ostream& out, const ScriptError& error) {
    return out << "error " << error.number << " on line " << error.line;
}

Script::Script() : instance_(Host::Current().New("QzScript")) {
    instance_.On("Print", [this](std::string text) { printed_.push_back(std::move(text)); });
    instance_.On("CompilerError", [this](int line, int number, std::string message) {
        compileErrors_.push_back({line + 1, number, std::move(message)});
    });
    instance_.On("RuntimeError", [this](Object error) { unhandled_.push_back(error ? error.ClassName() : "nil"); });
}

// The first constructor has finished before the source is set, so the handlers are in place by
// then. If SetSource throws, the destructor still runs and detaches them.
Script::Script(std::string_view source) : Script() { SetSource(source); }

// Someone else may still hold the instance.
Script::~Script() {
    // A handler left behind would write to lists that are gone, so every event that the
    // constructor attaches must be named here.
    for (const char* event : {"Print", "CompilerError", "RuntimeError"}) instance_.On(event, nullptr);
}

void Script::RunInSlices(int32_t slice) {
    // The first slice comes before the test, since a script that has not started is not in the
    // state Running.
    do {
        PartialRun(slice);
    } while (State() == ScriptState::Running);
}

// The C library needs memory of its own to open a file and to read it, and says so in errno.
std::optional<std::string> ReadScriptFile(const std::string& path) {
    // A successful call need not clear errno, so an old ENOMEM could otherwise pass for one of
    // this read.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file && errno == ENOMEM) ThrowOutOfMemory();
    if (!file) return std::nullopt;

    std::string text;
    char block[kReadBlockSize];
    // fread gives 0 at the end of the file and on an error alike. Only ferror, below, tells them
    // apart.
    for (size_t read; (read = std::fread(block, 1, sizeof block, file.get())) > 0;) text.append(block, read);
    if (std::ferror(file.get()) && errno == ENOMEM) ThrowOutOfMemory();
    if (std::ferror(file.get())) return std::nullopt;

    // A line may end in CR LF, which becomes LF.
    size_t kept = 0;
    // The text is packed in place, as kept never passes i. In "a\r\nb" the LF at index 2 takes
    // kept from 2 to 1 and overwrites the CR, which leaves "a\nb". A CR without an LF after it
    // stays.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && kept > 0 && text[kept - 1] == '\r') --kept;
        text[kept++] = text[i];
    }
    text.resize(kept);
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

}  // namespace qz::standin
