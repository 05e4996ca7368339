#include "codegen/codegenerator.h"

#include <algorithm>
#include <iterator>

namespace qz {
namespace {

constexpr char kUnit[] = "codegenerator";

// The most globals worth keeping, of those that a stretch of code refers to again and again.
constexpr int kRecentGlobals = 1024;

bool BeginsRoutine(const IRInstruction& instruction) {
    return instruction.opcode == IROpcode::Label && instruction.a->type.Kind() == TypeKind::String;
}

}  // namespace

bool CodeGenerator::EndsRoutine(const IRInstruction& instruction) {
    return instruction.opcode == IROpcode::Retrn || instruction.opcode == IROpcode::Stop;
}

void CodeGenerator::SetPreviousProgram(const SmartRef<CompiledProgram>& program) {
    previousCode_.Clear();
    previousGlobalSizes_.Clear();
    if (!program) return;
    for (const SmartRef<CodeObject>& code : program->codeObjects) previousCode_.Insert(code->name, code);
    for (auto& [name, size] : program->globalSizes) previousGlobalSizes_.Insert(name, size);
}

void CodeGenerator::BeginProgram(SmartRef<ScopeList> scopes) {
    program_ = nullptr;
    refusals_.clear();
    routinesBeforeBody_ = -1;
    stopped_ = !Verify(static_cast<bool>(scopes), kUnit, 73);
    if (stopped_) return;
    scopes_ = std::move(scopes);
    program_ = MakeRef<CompiledProgram>();
    program_->targetKind = TargetKind();
    globalSizes_.emplace(program_->globalSizes);
    globalSizes_->ExpectAtMost(kRecentGlobals, false);

    // Code that is reused may be all that refers to a global.
    for (auto& [name, size] : previousGlobalSizes_) program_->globalSizes.Insert(name, size);
}

void CodeGenerator::GenerateRoutines(InstructionList& routines) {
    if (!stopped_) stopped_ = !Walk(routines) || !Verify(!currentCode_, kUnit, 144);
}

void CodeGenerator::GenerateProgramBody(InstructionList& instructions) {
    if (stopped_) return;
    if (routinesBeforeBody_ < 0) BeginProgramBody(instructions);
    stopped_ = !Walk(instructions);
}

SmartRef<CompiledProgram> CodeGenerator::FinishProgram(InstructionList& instructions) {
    if (!stopped_) {
        if (routinesBeforeBody_ < 0) BeginProgramBody(instructions);
        stopped_ = !Walk(instructions) || !Verify(!currentCode_, kUnit, 144);

        // The linker enters the program at its first byte.
        SmartRef<CodeObject>* objects = program_->codeObjects.begin();
        if (!stopped_) std::rotate(objects, objects + routinesBeforeBody_, objects + routinesBeforeBody_ + 1);
    }
    for (auto [error, line] : refusals_) {
        if (progressSink_) progressSink_->ReportCompileError(error, {.startLine = line, .endLine = line});
    }
    scopes_ = nullptr;
    globalSizes_.reset();
    if (stopped_) program_ = nullptr;
    return program_;
}

// A target that reads ahead reads from the start of the list in hand.
void CodeGenerator::BeginProgramBody(InstructionList& instructions) {
    routinesBeforeBody_ = program_->codeObjects.Count();
    upcoming_ = instructions.begin();
    BeginFunction(kProgramBodyName);
}

// The first failed check ends the walk, which spares the user a report for every instruction after it.
bool CodeGenerator::Walk(InstructionList& instructions) {
    const uint32_t failuresBefore = FailedAssertionCount();
    const int32_t total = progressSink_ ? std::ranges::distance(instructions) : 0;

    // Most compiles have no previous program, and then no instruction needs looking up.
    const bool mayReuse = previousCode_.Count() > 0;
    upcoming_ = instructions.begin();
    bool reusing = false;
    for (int32_t handled = 0; upcoming_ != instructions.end(); ++handled) {
        const IRInstruction& instruction = *upcoming_++;
        if ((mayReuse && ReusePreviousCode(instruction)) || reusing) {
            reusing = !EndsRoutine(instruction);
        } else {
            if (lineTable_) lineTable_->Add(CodeOffset(), instruction.line);
            lineInHand_ = instruction.line;
            GenerateInstruction(instruction);
        }
        instructions.DeleteFirst();
        if (FailedAssertionCount() != failuresBefore || !refusals_.empty()) return false;
        if (progressSink_ && progressSink_->AnswerQuery(handled, total)) return false;
    }
    return true;
}

void CodeGenerator::Refuse(CompileError error) { refusals_.emplace_back(error, lineInHand_); }

bool CodeGenerator::ReusePreviousCode(const IRInstruction& instruction) {
    const SmartRef<CodeObject>* code =
        BeginsRoutine(instruction) ? previousCode_.Find(instruction.a->value.text) : nullptr;
    if (code) program_->codeObjects.Append(*code);
    return code != nullptr;
}

void CodeGenerator::BeginCodeObject(const CountedString& name, ByteOrder order) {
    currentCode_ = MakeRef<CodeObject>(order, name);
    currentObject_ = NilOperand;
    fieldBase_ = 0;
    notingDependencies_ = dependencies_ && dependencies_->Find(name);
    if (!debuggerSymbols_) return;
    lineTable_ = MakeRef<LineTable>();
    debuggerSymbols_->lineTables.Insert(name, lineTable_);
}

void CodeGenerator::EndCodeObject() {
    if (!Verify(static_cast<bool>(currentCode_), kUnit, 192)) return;
    program_->codeObjects.Append(std::exchange(currentCode_, nullptr));

    // No other routine refers to the symbols of this one's frame.
    if (symbolTable_ && symbolTable_->Kind() == ScopeKind::Routine) scopes_->Release(frameScope_);
    symbolTable_ = nullptr;
    lineTable_ = nullptr;
    notedNames_.Clear();
}

void CodeGenerator::AddFixup(FixupKind kind, const CountedString& name, bool inLibrary, int32_t delta) {
    pendingFixups_.Append({kind, inLibrary, name, CodeOffset() + delta});
}

// The slot gets the largest size under which the name is used.
void CodeGenerator::AddGlobalFixup(const SymbolEntry& global, int32_t delta) {
    AddSymbolFixup(FixupKind::Global, global.qualifiedName, delta);
    const uint32_t size = StorageSize(global.Type());
    auto [known, added] = globalSizes_->Emplace(global.qualifiedName, uint32_t{size});
    if (known && !added && *known < size) *known = size;
}

void CodeGenerator::AddRoutineFixup(FixupKind kind, const IRInstruction& instruction, int32_t delta) {
    const CountedString& routine = instruction.a->value.text;
    const CountedString& library = instruction.b->value.text;
    AddFixup(kind, routine, !library.IsEmpty(), delta);
    if (library.IsEmpty()) NoteDependency(routine);
}

void CodeGenerator::MoveFixupsTo(CodeObject& code) {
    if (Verify(code.fixups.IsEmpty(), kUnit, 376)) code.fixups = TakeFixups();
}

void CodeGenerator::NoteDependency(const CountedString& name) {
    if (!Verify(static_cast<bool>(currentCode_), kUnit, 213)) return;
    if (!notingDependencies_ || name.IsEmpty() || notedNames_.Contains(name)) return;
    notedNames_.Insert(name, true);
    if (DependencyEntry* entry = dependencies_->GetOrCreate(name)) entry->routines.Append(currentCode_->name);
}

void CodeGenerator::GenSymbl(const IRInstruction& instruction) {
    frameScope_ = instruction.a->value.AsInteger();
    symbolTable_ = scopes_->At(frameScope_);
}

void CodeGenerator::GenSetMe(const IRInstruction& instruction) {
    currentObject_ = instruction.a;
    if (instruction.b->isConstant) fieldBase_ = instruction.b->value.AsInteger();
}

}  // namespace qz
