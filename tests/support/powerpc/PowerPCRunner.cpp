#include "support/powerpc/PowerPCRunner.h"

#include <stdexcept>

#include "codegen/minilinker.h"

namespace qz::test {
namespace {

class ErrorList final : public CompileErrorSink {
public:
    explicit ErrorList(std::vector<PowerPCRunner::ReportedError>& errors) : errors_(errors) {}

    void ReportCompileError(CompileError error, const SourceRange& range) override {
        errors_.push_back({range.startLine + 1, static_cast<int>(error)});
        text += "; error " + std::to_string(errors_.back().number) + " in line " + std::to_string(errors_.back().line);
    }

    std::string text;

private:
    std::vector<PowerPCRunner::ReportedError>& errors_;
};

}  // namespace

PowerPCRunner::PowerPCRunner() {
    for (const char* name :
         {"RuntimeInit", "RuntimeExit", "ZOVAYieldToQZ", "DisableAutoWaitCursor", "EnableAutoWaitCursor"}) {
        Provide(name, [] {});
    }
    ProvideStrings();
    ProvideObjects();
    ProvideArrays();
    ProvideColors();
    ProvideExceptions();
}

SmartRef<CompiledProgram> PowerPCRunner::Compile(const std::string& source) {
    compileErrors_.clear();
    ErrorList errors(compileErrors_);
    CompileOptions compiler;
    compiler.target = CompileTarget::PowerPC;
    compiler.powerPCOptions = options;
    compiler.errorSink = &errors;
    compiler.declarations = DeclareScriptRoot(imports_);

    SmartRef<CompiledProgram> program = compiler.CompileScript((source + '\n').c_str());
    if (!program) throw std::runtime_error("the script does not compile" + errors.text);
    return program;
}

PowerPCRunner::Outcome PowerPCRunner::Run(const SmartRef<CompiledProgram>& program) {
    std::unique_ptr<LinkedProgram> linked = MiniLinker::Link(program, table_);
    if (!linked)
        throw std::runtime_error("the program does not link: it is too large, or needs a routine with no double");

    outcome_ = {};
    builtInClasses_.clear();
    machine_.Run(*linked);
    return outcome_;
}

}  // namespace qz::test
