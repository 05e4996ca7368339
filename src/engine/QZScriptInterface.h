// The engine behind one script: it keeps the source and the imports, compiles and links them when a program is wanted,
// and runs that program, whole or in slices. It knows nothing of host events; a subclass gives the hooks their meaning.
#pragma once

#include <memory>

#include "codegen/CodePagePool.h"
#include "codegen/LinkedProgram.h"
#include "engine/Imports.h"
#include "engine/Worker.h"
#include "frontend/model/ParserError.h"
#include "runtime/ScriptEventSink.h"

namespace qz {

struct SliceOutcome {
    bool ended = true;    // also when there was nothing to run
    bool failed = false;  // a run-time error was reported, in this slice or an earlier one of the same run
};

class QZScriptInterface : public runtime::ScriptEventSink, private CompileErrorSink {
public:
    ~QZScriptInterface() override;

    // Whether the caller is inside one of the engine's own hooks, or inside a host routine that the script called. All
    // the other operations would then pull the program from under the running script, and must not be called.
    bool IsBusy() const { return busy_; }

    // Each of these discards the program, and with it a paused run. SetSource does nothing, and says false, when there
    // is no memory for its copy of the text.
    [[nodiscard]] bool SetSource(std::string_view text);
    void SetContext(host::HostObject* context);
    void SetBuiltins(const BuiltinAddresses& functions);
    void AddFunction(void* function, ImportKind kind, const char* declaration);
    void AddProperty(void* getter, void* setter, int32_t param, const char* declaration);
    void ClearImports();

    // Does nothing when there is a program already, or no source.
    void Precompile();

    // To the end, on the caller's thread. A paused run is abandoned first, since a program has one set of globals.
    void Run();

    // Starts a run or continues the paused one, for a thousandth of `millisec` milliseconds.
    SliceOutcome PartialRun(int32_t millisec);

protected:
    // Once for each error, when the compiler has finished. Lines count from 0.
    virtual void CompilerError(CompileError, int32_t /*line*/) {}
    virtual void RuntimeError(runtime::RuntimeErrorCode, int32_t /*line*/) {}

    // For a run-time library that shares the host's threads and stack. Ours asks the system, and calls none of them.
    virtual void Yield() {}
    virtual int32_t GetStackLimit() { return 0; }
    virtual void StackLimitHook(int32_t /*limit*/) {}
    virtual void InitStackChecker(int32_t /*limit*/) {}

private:
    class BusyScope;

    struct QueuedError {
        CompileError error = CompileError::Syntax;
        int32_t line = 0;
    };

    void ReportRuntimeError(runtime::RuntimeErrorCode code, int32_t line) override { RuntimeError(code, line); }
    void ReportCompileError(CompileError error, const SourceRange& range) override;

    bool EnsureProgram();
    void KeepErrorsInText();
    std::unique_ptr<LinkedProgram> CompileAndLink();
    void DiscardProgram();

    CountedString source_;  // ends in a line break, so it is empty only when none was set
    Imports imports_;
    SimpleVector<QueuedError> errors_;
    CodePagePool codePages_;  // for this engine's programs, one after another
    std::unique_ptr<LinkedProgram> program_;
    Pausing pausing_ = Pausing::OnRequest;  // of that program
    std::unique_ptr<Worker> worker_;
    bool busy_ = false;
};

}  // namespace qz
