// While a script runs, its handlers and its context can call back into the very instance that runs it. State is no
// guard against that, since the application can overwrite it. So whatever would disturb the run asks the engine whether
// it is busy, and each method holds a reference to the instance in case a handler drops the last other one.
//
// The engine holds nothing that the instance could not give it again: the source, the context and the built-in
// functions. So where memory runs out for the engine or for anything that it is given, the instance drops it, and makes
// a new one at the next use. Only a run or a compile that cannot have one says so, as a compile error.
#include "engine/QZScript.h"

#include <memory>
#include <new>

#include "core/FailedAllocation.h"
#include "engine/HostImports.h"
#include "engine/QzScriptEngine.h"
#include "platform/ThrowReserve.h"

namespace qz {
namespace {

using host::HostObject;
using host::HostString;

constexpr double kOldestHostVersion = 4.5;

constexpr char kAlreadyRunningClassName[] = "QzScriptAlreadyRunningException";

// What the flags mean is the host's affair.
constexpr int32_t kRunTimePropertyFlags = 2;

// As the compiler says it when it runs out of memory before it comes to a line.
constexpr CompileError kOutOfMemory = CompileError::ParserStackOverflow;

// A failed allocation on the way would leave some of the imports out, so it unwinds, and the engine is not to be used.
bool Import(QZScriptInterface& engine, HostObject* context) {
    try {
        UnwindOnFailedAllocation unwinding;
        engine.SetContext(context);
        engine.ClearImports();
        RegisterBuiltins(engine);
        if (context) ImportMembers(context, engine);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

host::HostClassDefinition& QzScript::Definition() {
    constexpr auto kStandard = host::HostFunction::StandardAccessor();
    static host::HostPropertyDefinition properties[] = {
        {nullptr, "State", "Integer", kRunTimePropertyFlags, kStandard, kStandard, offsetof(QzScript, state)},
        {nullptr, "CurrentLineNumber", "Integer", kRunTimePropertyFlags, kStandard, nullptr,
         offsetof(QzScript, currentLineNumber)},
        {nullptr, "Source", "String", 0, kStandard, SetSource, offsetof(QzScript, source)},
        {nullptr, "EncodingFont", "String", 0, kStandard, kStandard, offsetof(QzScript, encodingFont)},
        {nullptr, "Context", "Object", kRunTimePropertyFlags, kStandard, SetContext, offsetof(QzScript, context)},
    };
    static host::HostMethodDefinition methods[] = {
        {Run, "Run()"},
        {PartialRun, "PartialRun(millisec As Integer)"},
        {Reset, "Reset()"},
        {Precompile, "Precompile()"},
    };
    static host::HostClassDefinition definition = {
        .name = "QzScript",
        .dataSize = sizeof(QzScript),
        .constructor = Constructor,
        .destructor = Destructor,
        .properties = properties,
        .methods = methods,
        .events = QzScriptEngine::Events(),
    };
    return definition;
}

void QzScript::Constructor(HostObject* instance) { Of(instance).EnsureEngine(instance); }

void QzScript::Destructor(HostObject* instance) {
    QzScript& script = Of(instance);
    host::OwnedString(std::exchange(script.source, nullptr)).reset();
    delete std::exchange(script.engine, nullptr);
    host::OwnedString(std::exchange(script.encodingFont, nullptr)).reset();
    host::OwnedObject(std::exchange(script.context, nullptr)).reset();
}

bool QzScript::IsBusy() const { return engine && engine->IsBusy(); }

QzScriptEngine* QzScript::EnsureEngine(HostObject* instance) {
    if (engine) return engine;
    std::unique_ptr<QzScriptEngine> made(new (std::nothrow) QzScriptEngine(instance));
    if (!made || !Import(*made, context)) return nullptr;
    if (source && !made->SetSource(HostString::View(source))) return nullptr;
    return engine = made.release();
}

QzScriptEngine* QzScript::EngineOrReport(HostObject* instance) {
    QzScriptEngine* ensured = EnsureEngine(instance);
    if (!ensured) QzScriptEngine::ReportCompilerError(instance, kOutOfMemory, 0);
    return ensured;
}

void QzScript::DropEngine() { delete std::exchange(engine, nullptr); }

void QzScript::RaiseAlreadyRunning() {
    HostObject* exception = host::PluginNewInstance(kAlreadyRunningClassName);
    if (exception) host::RuntimeRaiseException(exception);
}

void QzScript::SetSource(HostObject* instance, int32_t, HostString* value) {
    QzScript& script = Of(instance);
    if (script.state == ScriptState::Running || script.IsBusy()) return RaiseAlreadyRunning();

    // The old string goes last, as it may be the very one that is being assigned.
    host::OwnedString old(std::exchange(script.source, host::ZOVAConvertString(value, UTF8Encoding)));
    script.state = ScriptState::Idle;
    if (script.engine && !script.engine->SetSource(HostString::View(script.source))) script.DropEngine();
}

void QzScript::SetContext(HostObject* instance, int32_t, HostObject* value) {
    QzScript& script = Of(instance);
    if (script.state == ScriptState::Running || script.IsBusy()) return RaiseAlreadyRunning();

    // The old object goes last. Its destructor is the application's code, which could run a program still bound to it.
    host::OwnedObject old(std::exchange(script.context, host::Retain(value).release()));
    if (script.engine && !Import(*script.engine, value)) script.DropEngine();
}

void QzScript::Run(HostObject* instance) {
    platform::ThrowReserveScope reserve;
    QzScript& script = Of(instance);
    if (script.IsBusy()) return RaiseAlreadyRunning();

    host::OwnedObject held = host::Retain(instance);
    script.state = ScriptState::Running;
    if (QzScriptEngine* engine = script.EngineOrReport(instance)) engine->Run();
    if (script.state == ScriptState::Running) script.state = ScriptState::Finished;
}

void QzScript::PartialRun(HostObject* instance, int32_t millisec) {
    platform::ThrowReserveScope reserve;
    QzScript& script = Of(instance);
    if (script.IsBusy()) return RaiseAlreadyRunning();

    host::OwnedObject held = host::Retain(instance);
    script.state = ScriptState::Running;
    QzScriptEngine* engine = script.EngineOrReport(instance);
    SliceOutcome outcome = engine ? engine->PartialRun(millisec) : SliceOutcome();

    // After an unhandled exception the destructors of the globals are still to run, so the application must go on
    // giving slices, and learns of the failure from State only at the end.
    if (outcome.failed) {
        script.state = outcome.ended ? ScriptState::Failed : ScriptState::Running;
    } else if (outcome.ended && script.state == ScriptState::Running) {
        script.state = ScriptState::Finished;
    }
}

// A paused run stays, and the next slice continues it.
void QzScript::Reset(HostObject* instance) { Of(instance).state = ScriptState::Idle; }

void QzScript::Precompile(HostObject* instance) {
    platform::ThrowReserveScope reserve;
    QzScript& script = Of(instance);
    if (script.IsBusy()) return;

    host::OwnedObject held = host::Retain(instance);
    if (QzScriptEngine* engine = script.EngineOrReport(instance)) engine->Precompile();
}

void RegisterPluginClasses() {
    static host::HostClassDefinition exception = {.name = "QzScriptException", .superName = "RuntimeException"};
    static host::HostClassDefinition alreadyRunning = {.name = kAlreadyRunningClassName, .superName = exception.name};

    ForgetBuiltins();
    if (host::ZOVAGetQZVersion() < kOldestHostVersion) return;
    host::PluginRegisterClass(&QzScript::Definition());
    host::PluginRegisterClass(&exception);
    host::PluginRegisterClass(&alreadyRunning);
}

}  // namespace qz

void ZOVAPluginMain(qz::host::HostResolver resolver) { qz::host::StartPlugin(resolver, qz::RegisterPluginClasses); }
