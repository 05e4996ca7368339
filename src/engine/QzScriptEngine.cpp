/*
 * Turns the engine's hooks into calls of the instance's event handlers: script text goes out as
 * UTF-8 host strings, an answer comes back converted to UTF-8, and errors go out as numbers or as
 * a host exception object. Both error paths end by marking the instance failed, whether a handler
 * exists or not. In a sliced run, output and run-time errors arrive on the worker's thread while
 * the owner waits.
 */
#include "engine/QzScriptEngine.h"

#include "engine/QZScript.h"

namespace qz {
namespace {

using host::FindEventHandler;
using host::HostObject;
using host::HostString;
using runtime::RuntimeErrorCode;

// These index `events` below, so the two must keep the same order: kRuntimeError is 3, the fourth
// definition.
enum Event { kInput, kPrint, kCompilerError, kRuntimeError };

constinit host::HostEventDefinition events[] = {
    {"Input(prompt As String) As String"},
    {"Print(msg As String)"},
    {"CompilerError(line As Integer, errorNumber As Integer, errorMsg As String)"},
    {"RuntimeError(line As Integer, error As RuntimeException)"},
};

host::OwnedString BuildUTF8String(std::string_view text) {
    host::OwnedString string = host::BuildString(text);
    if (string) host::ZOVASetStringEncoding(string.get(), UTF8Encoding);
    return string;
}

const char* HostExceptionClass(RuntimeErrorCode code) {
    switch (code) {
    case RuntimeErrorCode::StackOverflow:
    case RuntimeErrorCode::StackExhausted: return "stackOverflowException";
    case RuntimeErrorCode::OutOfBounds: return "OutOfBoundsException";
    case RuntimeErrorCode::OutOfMemory: return "OutOfMemoryException";
    default: return "RuntimeException";
    }
}

}  // namespace

host::HostTable<host::HostEventDefinition> QzScriptEngine::Events() { return events; }

void QzScriptEngine::Print(std::string_view text) {
    auto* handler = FindEventHandler<void(HostObject*, HostString*)>(instance_, events[kPrint]);
    if (handler) handler(instance_, BuildUTF8String(text).get());
}

CountedString QzScriptEngine::Input(std::string_view prompt) {
    auto* handler = FindEventHandler<HostString*(HostObject*, HostString*)>(instance_, events[kInput]);
    // Without a handler the script gets an empty answer at once, not an error.
    if (!handler) return {};
    // The handler's result is held as an owned reference, and the answer is built while
    // `converted` still holds its string.
    host::OwnedString answer(handler(instance_, BuildUTF8String(prompt).get()));
    host::OwnedString converted(host::ZOVAConvertString(answer.get(), UTF8Encoding));
    return {HostString::View(converted.get()), UTF8Encoding};
}

void QzScriptEngine::ReportCompilerError(HostObject* instance, CompileError error, int32_t line) {
    auto* handler =
        FindEventHandler<void(HostObject*, int32_t, int32_t, HostString*)>(instance, events[kCompilerError]);
    if (handler) {
        handler(instance, line, static_cast<int32_t>(error), host::BuildString("Error found while compiling").get());
    }
    // Set after the handler returns, so a handler sees the earlier state at a first error, and a
    // state that it writes itself is overwritten.
    QzScript::Of(instance).state = ScriptState::Failed;
}

void QzScriptEngine::RuntimeError(RuntimeErrorCode code, int32_t line) {
    auto* handler = FindEventHandler<void(HostObject*, int32_t, HostObject*)>(instance_, events[kRuntimeError]);
    // The exception object is created only when there is a handler, and this reference to it is
    // dropped after the call.
    if (handler) handler(instance_, line, host::OwnedObject(host::PluginNewInstance(HostExceptionClass(code))).get());
    QzScript::Of(instance_).state = ScriptState::Failed;
}

}  // namespace qz
