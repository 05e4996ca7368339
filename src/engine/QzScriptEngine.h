// The engine of a QzScript instance, which turns what the script and the compiler have to say into that instance's
// events. An event without a handler is skipped.
#pragma once

#include "engine/QZScriptInterface.h"
#include "hostapi/HostEntries.h"

namespace qz {

class QzScriptEngine final : public QZScriptInterface {
public:
    // For the class's record.
    static host::HostTable<host::HostEventDefinition> Events();

    explicit QzScriptEngine(host::HostObject* instance) : instance_(instance) {}

    // Raises the instance's CompilerError and marks it failed, also where the instance has no engine to do so.
    static void ReportCompilerError(host::HostObject* instance, CompileError error, int32_t line);

private:
    void Print(std::string_view text) override;
    CountedString Input(std::string_view prompt) override;
    void CompilerError(CompileError error, int32_t line) override { ReportCompilerError(instance_, error, line); }
    void RuntimeError(runtime::RuntimeErrorCode code, int32_t line) override;

    void Yield() override { host::ZOVAYieldToQZ(); }
    int32_t GetStackLimit() override { return host::ZOVAGetStackLimit(); }
    void StackLimitHook(int32_t limit) override { InitStackChecker(limit); }
    void InitStackChecker(int32_t limit) override { host::ZOVAInitStackChecker(limit); }

    host::HostObject* instance_;  // owns this engine
};

}  // namespace qz
