// QzScript, the class through which an application compiles and runs scripts: its data block, and the functions that
// the host reaches through the class's record.
#pragma once

#include "hostapi/HostRecords.h"

namespace qz {

class QzScriptEngine;

// The application reads these as numbers, and may write any number it likes.
enum class ScriptState : int32_t {
    Idle,
    Running,  // also between the slices of a run
    Finished,
    Failed,
};

// The host reads and writes the properties in place. Each string and object holds a reference.
struct QzScript {
    static host::HostClassDefinition& Definition();
    static QzScript& Of(host::HostObject* instance) {
        return host::ClassInstanceData<QzScript>(instance, Definition());
    }

    ScriptState state;
    host::HostString* source;
    int32_t currentLineNumber;  // always 0
    QzScriptEngine* engine;     // owned; null when there was no memory for it, or for what it holds
    host::HostString* encodingFont;
    host::HostObject* context;

private:
    static void Constructor(host::HostObject* instance);
    static void Destructor(host::HostObject* instance);
    static void SetSource(host::HostObject* instance, int32_t param, host::HostString* value);
    static void SetContext(host::HostObject* instance, int32_t param, host::HostObject* value);
    static void Run(host::HostObject* instance);
    static void PartialRun(host::HostObject* instance, int32_t millisec);
    static void Reset(host::HostObject* instance);
    static void Precompile(host::HostObject* instance);

    static void RaiseAlreadyRunning();
    bool IsBusy() const;
    QzScriptEngine* EnsureEngine(host::HostObject* instance);
    QzScriptEngine* EngineOrReport(host::HostObject* instance);
    void DropEngine();
};

static_assert(sizeof(QzScript) == 24);
static_assert(offsetof(QzScript, source) == 4 && offsetof(QzScript, currentLineNumber) == 8);
static_assert(offsetof(QzScript, encodingFont) == 16 && offsetof(QzScript, context) == 20);

// Registers QzScript and its two exception classes, unless the host is too old for them.
void RegisterPluginClasses();

}  // namespace qz
