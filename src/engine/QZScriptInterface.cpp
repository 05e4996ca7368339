#include "engine/QZScriptInterface.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "codegen/minilinker.h"
#include "core/FailedAllocation.h"
#include "core/TextEncodingUtil.h"
#include "frontend/lexer/Lexer.h"
#include "frontend/model/CompileOptions.h"
#include "runtime/RuntimeSymbolTable.h"

namespace qz {
namespace {

constexpr char kUnit[] = "QZScriptInterface";

// Despite its name, applications give the argument of PartialRun in microseconds.
constexpr uint32_t kSliceUnitsPerMillisecond = 1000;

// Two failures have no place in the text. A routine that cannot be linked is a name without a meaning (the compiler
// refuses the calls of Declare routines itself, at their lines); and a compile that trips a check, or runs out of
// memory where no line is in hand (reading the text, declaring the imports, linking), was too much for the compiler.
constexpr CompileError kLinkFailure = CompileError::UndeclaredName;
constexpr CompileError kCompilerFailure = CompileError::ParserStackOverflow;

// The line of the text's end, counting from 0: of the text as the host gave it, without the line break that the engine
// adds. The scanner itself counts, so that no error at the end can land past the lines that it counts in the text.
int32_t LastLine(const CountedString& source) {
    std::string text(source.View().substr(0, source.Length() - 1));
    return LexerLastLine(text.c_str());
}

}  // namespace

class QZScriptInterface::BusyScope {
public:
    explicit BusyScope(QZScriptInterface& engine) : engine_(engine) { engine_.busy_ = true; }
    BusyScope(const BusyScope&) = delete;
    ~BusyScope() { engine_.busy_ = false; }

private:
    QZScriptInterface& engine_;
};

// The program's pages go with it. Given back to the pool, they would be made writable and cleared for a program that
// will never come, and then unmapped with the pool all the same.
QZScriptInterface::~QZScriptInterface() {
    worker_.reset();
    program_.reset();
    ForgetLastConversion();
}

// A text that holds a NUL ends there, and the line break that the compiler needs goes right after what comes before it,
// as it does after the last byte of any other text. The copy is made before anything is let go, so that a want of
// memory leaves the engine as it was.
bool QZScriptInterface::SetSource(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    CountedString copy;
    copy.Allocate(int64_t{text.size()} + 1);
    if (copy.IsEmpty()) return false;
    *std::ranges::copy(text, copy.WritableAt(0)).out = '\n';

    DiscardProgram();
    source_ = std::move(copy);
    return true;
}

void QZScriptInterface::SetContext(host::HostObject* context) {
    DiscardProgram();
    ChangeContext(imports_, context);
}

void QZScriptInterface::SetBuiltins(const BuiltinAddresses& functions) {
    DiscardProgram();
    imports_.sharedRoutines = nullptr;
    imports_.builtins = functions;
}

void QZScriptInterface::AddFunction(void* function, ImportKind kind, const char* declaration) {
    DiscardProgram();
    imports_.sharedRoutines = nullptr;
    if (Verify(function && declaration, kUnit)) imports_.functions.Append({function, declaration, kind, nullptr});
}

void QZScriptInterface::AddProperty(void* getter, void* setter, int32_t param, const char* declaration) {
    DiscardProgram();
    imports_.properties.Append({getter, setter, param, declaration, false, nullptr, nullptr});
}

void QZScriptInterface::ClearImports() {
    DiscardProgram();
    imports_.sharedRoutines = nullptr;
    imports_.builtins = {};
    imports_.functions.Clear();
    imports_.properties.Clear();
}

void QZScriptInterface::DiscardProgram() {
    worker_.reset();
    if (program_) codePages_.GiveBack(program_->TakePages());
    program_.reset();
}

void QZScriptInterface::Precompile() {
    BusyScope busy(*this);
    EnsureProgram();
}

void QZScriptInterface::Run() {
    BusyScope busy(*this);
    worker_.reset();
    if (EnsureProgram()) program_->Run(*this);
}

SliceOutcome QZScriptInterface::PartialRun(int32_t millisec) {
    BusyScope busy(*this);
    if (!EnsureProgram()) return {};

    // What a worker needs that can fail is memory: its own, its semaphores', and the thread's stack and state.
    if (!worker_) worker_ = Worker::Start(*program_, *this, pausing_);
    if (!worker_) {
        RuntimeError(runtime::RuntimeErrorCode::OutOfMemory, 0);
        return {.failed = true};
    }

    worker_->RunSlice(static_cast<uint32_t>(millisec) / kSliceUnitsPerMillisecond);
    SliceOutcome outcome = {worker_->HasEnded(), worker_->HasReportedError()};
    if (outcome.ended) worker_.reset();
    return outcome;
}

// The compiler's state is the process's, and a hook may well compile another script. So errors wait in a queue until
// the compiler is done. What is found at the end of the text, as a block left open, belongs on its last line, not on
// the line that the added line break opens, nor on the one after a line break of the host's own.
void QZScriptInterface::ReportCompileError(CompileError error, const SourceRange& range) {
    errors_.Append({error, range.startLine});
}

// Counting the lines costs a scan of the whole text, which a compile without errors does not need.
void QZScriptInterface::KeepErrorsInText() {
    if (errors_.IsEmpty()) return;
    int32_t lastLine = LastLine(source_);
    for (QueuedError& queued : errors_) queued.line = std::min(queued.line, lastLine);
}

bool QZScriptInterface::EnsureProgram() {
    if (program_ || source_.IsEmpty()) return program_ != nullptr;

    bool ranOutOfMemory = false;
    try {
        UnwindOnFailedAllocation unwinding;
        program_ = CompileAndLink();
        KeepErrorsInText();
    } catch (const std::bad_alloc&) {
        // The compile reports its own, at the line in hand. This ran out before it or after it, where no line is; and
        // errors whose lines could not be counted are left for that report.
        ranOutOfMemory = true;
        errors_.Clear();
    }

    SimpleVector<QueuedError> errors = std::move(errors_);
    for (const QueuedError& queued : errors) CompilerError(queued.error, queued.line);
    if (ranOutOfMemory || (!program_ && errors.IsEmpty())) CompilerError(kCompilerFailure, 0);
    return program_ != nullptr;
}

std::unique_ptr<LinkedProgram> QZScriptInterface::CompileAndLink() {
    CompileOptions options;
    options.errorSink = this;
    options.declarations = DeclareScriptRoot(imports_);

    SmartRef<CompiledProgram> compiled = options.CompileScript(source_.CString());
    if (!compiled) return nullptr;
    pausing_ = compiled->omitsSafePoints ? Pausing::ByForceIfNeeded : Pausing::OnRequest;

    static std::unique_ptr<runtime::RuntimeSymbolTable> symbols;
    if (!symbols) symbols = runtime::BuildRuntimeSymbolTable();
    if (!symbols) return nullptr;

    std::unique_ptr<LinkedProgram> linked = MiniLinker::LinkAndGiveBack(std::move(compiled), *symbols, &codePages_);
    if (!linked) errors_.Append({kLinkFailure, 0});
    return linked;
}

}  // namespace qz
