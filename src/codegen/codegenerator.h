// The base of the code generators. It walks the IR once, hands each instruction to the target, and keeps what is the
// same on every target: the program so far, the open routine with its references, and the optional records.
//
// A generator serves one compile:
//
//     CGIA32 generator;
//     generator.SetOptions(IntrinsicNames());
//     SmartRef<CompiledProgram> program = generator.Generate(context.programBody, context.scopes);
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "codegen/DebuggerSymbols.h"
#include "codegen/DependencyMap.h"
#include "codegen/FoundNames.h"
#include "codegen/codestorage.h"
#include "frontend/model/InterRep.h"
#include "frontend/model/ParserError.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

// The name of the top-level code. No script can write it.
inline constexpr char kProgramBodyName[] = "% main";

class CodeGenerator {
public:
    virtual ~CodeGenerator() = default;

    // Each of these is optional, and takes null.
    void SetProgressSink(CompileErrorSink* sink) { progressSink_ = sink; }
    void SetDebuggerInfo(SmartRef<DebuggerSymbols> symbols) { debuggerSymbols_ = std::move(symbols); }
    void SetDependencyMap(SmartRef<DependencyMap> map) { dependencies_ = std::move(map); }

    // Its routines are taken over by name, whatever the new IR says of them.
    void SetPreviousProgram(const SmartRef<CompiledProgram>& program);

    // Null when the progress sink asks to stop, a check fails or the program is refused. Throws std::bad_alloc.
    //
    // Each instruction is freed once its code is made, so that a long script does not hold all of its IR until its
    // last routine is done; what is left in the list is what the walk did not reach.
    SmartRef<CompiledProgram> Generate(InstructionList& instructions, SmartRef<ScopeList> scopes) {
        BeginProgram(std::move(scopes));
        return FinishProgram(instructions);
    }

    // The same in steps, for a compile that hands over each run of whole routines as soon as it has parsed them, and
    // then the program body, at the end or in pieces as it is parsed. The program body's code still comes first, and a
    // refusal is reported only by FinishProgram, so that a compile that goes on to find an error reports only that.
    void BeginProgram(SmartRef<ScopeList> scopes);
    void GenerateRoutines(InstructionList& routines);
    SmartRef<CompiledProgram> FinishProgram(InstructionList& instructions);

    // The pieces of the program body come in order from its start, after every routine that is handed over, and only
    // to a target that makes a routine's code without reading ahead in its IR. FinishProgram takes the rest.
    virtual bool TakesCodeInPieces() const { return true; }
    void GenerateProgramBody(InstructionList& instructions);

    // The source line of the instruction that Generate is at, or was at when it ended.
    int32_t LineInHand() const { return lineInHand_; }

protected:
    virtual qz::TargetKind TargetKind() const = 0;

    // A target opens every routine but the program body itself, at its Label, and closes each at Retrn or Stop.
    virtual void BeginFunction(const CountedString& name) = 0;
    virtual void EndFunction() = 0;
    virtual void GenerateInstruction(const IRInstruction& instruction) = 0;

    // The bytes emitted so far for the open routine.
    virtual uint32_t CodeOffset() const = 0;

    void BeginCodeObject(const CountedString& name, ByteOrder order);
    void EndCodeObject();

    // The field to patch lies `delta` bytes beyond CodeOffset.
    void AddFixup(FixupKind kind, const CountedString& name, bool inLibrary, int32_t delta);
    void AddSymbolFixup(FixupKind kind, const CountedString& name, int32_t delta) {
        AddFixup(kind, name, false, delta);
    }
    void AddGlobalFixup(const SymbolEntry& global, int32_t delta);

    // For the routine that a Call or a FuncAddress names. A routine of the script's own is noted as a dependency.
    void AddRoutineFixup(FixupKind kind, const IRInstruction& instruction, int32_t delta);

    // The fixups wait until the routine ends, as only then is the length of its prologue known.
    void ShiftFixups(int32_t delta) { pendingFixups_.Shift(delta); }
    FixupList TakeFixups() { return std::exchange(pendingFixups_, {}); }
    void AppendFixups(FixupList fixups) { pendingFixups_.AppendAll(std::move(fixups)); }
    void MoveFixupsTo(CodeObject& code);

    // Notes that the open routine refers to a routine or a class.
    void NoteDependency(const CountedString& name);

    // For a program that the target cannot hold however its code is laid out: the error goes to the line of the
    // instruction in hand, and the walk ends after it.
    void Refuse(CompileError error);

    // These two emit nothing on any target.
    void GenSymbl(const IRInstruction& instruction);
    void GenSetMe(const IRInstruction& instruction);

    static bool EndsRoutine(const IRInstruction& instruction);
    static bool IsLocal(Operand operand) {
        return !operand->isConstant && operand->owner->scopeKind == ScopeKind::Routine;
    }

    // The bytes of the open routine's locals.
    int32_t FrameSize() const { return symbolTable_ ? symbolTable_->GetFrameSize() : 0; }

    // From the address of the current object to one of its fields.
    int32_t FieldDisplacement(const SymbolEntry& field) const { return fieldBase_ + field.offset; }

    SimpleVector<CountedString> runtimeNames_;  // by IntrinsicId
    SmartRef<DebuggerSymbols> debuggerSymbols_;
    InstructionIterator upcoming_;  // what follows the instruction in hand, for a target that reads ahead

    // Of the open routine.
    SmartRef<CodeObject> currentCode_;  // null between routines
    SmartRef<SymbolTable> symbolTable_;
    Operand currentObject_ = NilOperand;

private:
    bool Walk(InstructionList& instructions);
    void BeginProgramBody(InstructionList& instructions);
    bool ReusePreviousCode(const IRInstruction& instruction);

    SmartRef<ScopeList> scopes_;
    SmartRef<CompiledProgram> program_;
    CompileErrorSink* progressSink_ = nullptr;
    int32_t lineInHand_ = 0;
    std::vector<std::pair<CompileError, int32_t>> refusals_;  // with their lines
    bool stopped_ = false;                                    // no more code is made
    int routinesBeforeBody_ = -1;                             // the routines made before the body began, if it has
    SmartRef<DependencyMap> dependencies_;
    stringmap<SmartRef<CodeObject>> previousCode_;
    stringmap<uint32_t> previousGlobalSizes_;
    std::optional<FoundNames<stringmap<uint32_t>>> globalSizes_;  // of program_, whose fixups hold the names

    // Of the open routine.
    int frameScope_ = 0;  // the number of symbolTable_
    FixupList pendingFixups_;
    int32_t fieldBase_ = 0;
    SmartRef<LineTable> lineTable_;
    bool notingDependencies_ = false;
    stringmap<bool> notedNames_;
};

}  // namespace qz
