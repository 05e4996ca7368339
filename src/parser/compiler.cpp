// The compile driver: mine the declarations, parse the script into IR, and generate code from that.
#include <memory>
#include <new>
#include <optional>

#include "codegen/ia32/CGIA32.h"
#include "codegen/ppc/CGPPC.h"
#include "core/CompileMemory.h"
#include "core/FailedAllocation.h"
#include "frontend/lexer/Lexer.h"
#include "frontend/miner/Miner.h"
#include "frontend/model/CompileOptions.h"
#include "frontend/model/CompilerContext.h"
#include "parser/Parser.h"

namespace qz {
namespace {

constexpr char kUnit[] = "compiler";

// Of all the errors, this is the one that says that the script is too large.
constexpr CompileError kOutOfMemory = CompileError::ParserStackOverflow;

// Stands before the caller's sink once the miner has lost track of the blocks. Its declarations are then incomplete,
// and what they make the translation report would only bury the syntax error that is the cause.
class ErrorFilterSink final : public CompileErrorSink {
public:
    explicit ErrorFilterSink(CompileErrorSink* target) : target_(target) {}

    bool ShouldStopCompiling(int32_t line, int32_t lineCount) override {
        stopped_ = target_->ShouldStopCompiling(line, lineCount);
        return stopped_;
    }
    bool AnswerQuery(int32_t instruction, int32_t count) override { return target_->AnswerQuery(instruction, count); }
    void Notify(const CountedString& text) override { target_->Notify(text); }

    void ReportCompileError(CompileError error, const SourceRange& range) override {
        if (error != CompileError::Syntax) return;
        reported_ = true;
        target_->ReportCompileError(error, range);
    }

    // Whether the caller has been told of an error, or has itself ended the compile.
    bool CallerKnows() const { return reported_ || stopped_; }

private:
    CompileErrorSink* target_;
    bool reported_ = false;
    bool stopped_ = false;
};

// One compile. Its context is the current one for as long as it lives.
//
// Each routine is generated as soon as it has been parsed, and its IR given back, and so is each top-level statement
// where the target allows, unless a debugger or a dependency map is to be told of the routines: neither may hear of
// the routines of a script that then fails to parse.
class Compilation final : private RoutineSink {
public:
    explicit Compilation(CompileOptions& options) : options_(options), filter_(options.errorSink) {
        SetCurrentCompilerContext(&context_);
        context_.errorSink = options.errorSink;
        context_.debuggerSymbols = options.debuggerInfo;
        context_.pragmas = options.pragmas;
        context_.pragmas.debug = options.debuggerInfo != nullptr;
        context_.declarations = std::move(options.declarations);
        if (!context_.declarations) context_.declarations = std::make_unique<DeclarationTable>();
    }

    ~Compilation() { LexerFinish(); }

    SmartRef<CompiledProgram> Run(const char* source) {
        try {
            generator_ = MakeGenerator();
            if (generator_) generator_->BeginProgram(context_.scopes);
            if (generator_ && !options_.debuggerInfo && !options_.dependencies) context_.routineSink = this;

            if (!Parse(source)) return nullptr;
            if (!Verify(generator_ != nullptr, kUnit, 212)) return nullptr;
            if (options_.debuggerInfo) BuildDebuggerSymbols(context_, *options_.debuggerInfo);
            SmartRef<CompiledProgram> program =
                Generating([&] { return generator_->FinishProgram(context_.programBody); });
            if (program) program->omitsSafePoints = context_.omittedSafePoint;
            return program;
        } catch (const std::bad_alloc&) {
            outOfMemoryLine_ = generatorLine_.value_or(LexerCurrentLine());
            return nullptr;
        }
    }

    // Where the compile was when memory ran out, if it did: at the scanner's line, or once code is being generated at
    // the line of the instruction in hand.
    std::optional<int32_t> OutOfMemoryLine() const { return outOfMemoryLine_; }

private:
    void TakeRoutines(InstructionList& routines) override {
        Generating([&] { generator_->GenerateRoutines(routines); });
    }

    bool TakesProgramBodyInPieces() const override { return generator_->TakesCodeInPieces(); }
    void TakeProgramBody(InstructionList& code) override {
        Generating([&] { generator_->GenerateProgramBody(code); });
    }

    // Memory that runs out while code is made is reported at the line of the instruction in hand, which the scanner
    // may have passed long since.
    template <typename Step>
    auto Generating(Step step) -> decltype(step()) {
        try {
            return step();
        } catch (const std::bad_alloc&) {
            generatorLine_ = generator_->LineInHand();
            throw;
        }
    }

    bool Parse(const char* source) {
        bool isBroken = MineDeclarations(source, *context_.declarations) == BlockStructure::Broken;
        if (isBroken && context_.errorSink) context_.errorSink = &filter_;
        TakeOverPreviousCode();
        DeclarePredefinedConstants();

        LexerStart(source);
        bool isAccepted = yyparse() == ParseResult::Accepted;

        // The miner also reads the text that #if hides, so the parser may have met no syntax error at all.
        if (isBroken && !filter_.CallerKnows()) ReportErrorAtCurrentLine(CompileError::Syntax);
        return isAccepted && !context_.errorFound;
    }

    void TakeOverPreviousCode() {
        if (!options_.previousProgram) return;
        for (const SmartRef<CodeObject>& code : options_.previousProgram->codeObjects) {
            context_.previousCode.Insert(code->name, code);
        }
    }

    // After the miner, so that they take the name from a Const of the script.
    void DeclarePredefinedConstants() {
        for (const auto& [name, value] : options_.predefinedConstants) {
            DeclarationRef<ConstantDeclaration> constant = NewConstantDeclaration();
            constant->SetName(name);
            constant->SetType(TypeKind::Boolean);
            constant->SetValue(ConstantValue::OfInteger(value));
            context_.declarations->AddConstant(constant);
        }
    }

    std::unique_ptr<CodeGenerator> MakeGenerator() {
        std::unique_ptr<CodeGenerator> generator;
        switch (options_.target) {
        case CompileTarget::PowerPC: {
            auto powerPC = std::make_unique<CGPPC>();
            powerPC->SetOptions(options_.powerPCOptions, options_.runtimeRoutineNames);
            generator = std::move(powerPC);
            break;
        }
        case CompileTarget::IA32: {
            auto ia32 = std::make_unique<CGIA32>();
            ia32->SetOptions(options_.runtimeRoutineNames);
            generator = std::move(ia32);
            break;
        }
        default: return nullptr;
        }
        generator->SetProgressSink(options_.errorSink);
        generator->SetDebuggerInfo(options_.debuggerInfo);
        generator->SetDependencyMap(options_.dependencies);
        generator->SetPreviousProgram(options_.previousProgram);
        return generator;
    }

    const CompileOptions& options_;
    ErrorFilterSink filter_;
    CompilerContext context_;
    std::unique_ptr<CodeGenerator> generator_;  // goes before the context, whose scopes it shares
    std::optional<int32_t> generatorLine_;
    std::optional<int32_t> outOfMemoryLine_;
};

}  // namespace

SmartRef<CompiledProgram> CompileOptions::CompileScript(const char* source) {
    if (!Verify(source, kUnit, 74)) return nullptr;

    uint32_t failedAssertions = FailedAssertionCount();
    SmartRef<CompiledProgram> program;
    std::optional<int32_t> outOfMemoryLine;
    {
        UnwindOnFailedAllocation unwinding;
        try {
            CompileMemory memory;
            Compilation compilation(*this);
            program = compilation.Run(source);
            outOfMemoryLine = compilation.OutOfMemoryLine();
        } catch (const std::bad_alloc&) {
            outOfMemoryLine = 0;  // before the compile began
        }
    }

    if (!outOfMemoryLine) return FailedAssertionCount() == failedAssertions ? program : nullptr;

    // Only now that the compile has given its memory back, as telling takes memory too.
    SourceRange range = {.startLine = *outOfMemoryLine, .endLine = *outOfMemoryLine};
    if (errorSink) errorSink->ReportCompileError(kOutOfMemory, range);
    return nullptr;
}

}  // namespace qz
