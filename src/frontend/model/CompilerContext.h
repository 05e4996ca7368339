// All that one compile shares between the parser's actions, the translation and the generator. One context is current
// at a time, and everything reaches it through CurrentCompilerContext.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/SimpleVector.h"
#include "core/stringmap.h"
#include "frontend/declarations/DeclarationRef.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/ParserError.h"
#include "frontend/model/PragmaState.h"
#include "frontend/model/SemBase.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

class ClassDeclaration;
class CodeObject;
class DebuggerSymbols;
class DeclarationTable;
class MethodDeclaration;

// Takes the code of whole routines as soon as the parser has it, and leaves the list empty or as far as it got.
class RoutineSink {
public:
    virtual void TakeRoutines(InstructionList& routines) = 0;

    // The same for the program body, from its start and a whole statement at a time, for a sink that can take it in
    // pieces; whatever it does not take waits in the program body for the end of the parse.
    virtual bool TakesProgramBodyInPieces() const = 0;
    virtual void TakeProgramBody(InstructionList& code) = 0;

protected:
    ~RoutineSink() = default;
};

class CompilerContext {
public:
    // Opens the global scope.
    CompilerContext();
    ~CompilerContext();

    // Constant operands live as long as the context. Integers and Strings are interned; a label is an Integer.
    Operand IntegerConstant(int32_t value);
    Operand StringConstant(const CountedString& text);
    Operand ConstantOperand(const ConstantValue& value, const DataType& type);

    // The label that the script calls by this name, in whichever routine. It is not the interned Integer of its
    // number, so compare labels by number.
    Operand LabelForName(const CountedString& name);

    // Where the search for a name begins: the open module, or else the root table.
    DeclarationTable& CurrentDeclarations() const { return currentModule ? *currentModule : *declarations; }

    CompileErrorSink* errorSink = nullptr;
    bool errorFound = false;

    // What the compile starts from.
    std::unique_ptr<DeclarationTable> declarations;
    stringmap<SmartRef<CodeObject>> previousCode;  // routines that need no translating, by name
    SmartRef<DebuggerSymbols> debuggerSymbols;

    // What it builds.
    SmartRef<ScopeList> scopes;
    InstructionList programBody;
    RoutineSink* routineSink = nullptr;  // without one, the routines wait in the program body

    // Once the top-level statements have begun: the last-resort handler's variable, where a Return or an Exit outside
    // every loop goes, and the labels of the statements so far.
    struct ProgramStatements {
        // Not a default member initializer, which a compiler may not read while this class is incomplete, and which
        // would then leave the record below with no way to be made.
        ProgramStatements() : end(NilOperand) {}

        Value exception;
        Operand end;
        LabelCheck labels;
    };
    std::optional<ProgramStatements> programStatements;

    // Where the parse stands. Each pointer is null outside such a block.
    SmartRef<SymbolTable> currentScope;
    MethodDeclaration* currentRoutine = nullptr;
    SimpleVector<DeclarationRef<MethodDeclaration>> routineCopies;  // see DeclareRoutineHeader
    ClassDeclaration* currentClass = nullptr;
    DeclarationTable* currentModule = nullptr;
    Value routineResult;                   // where Return leaves the value of the current Function
    SimpleVector<Value> selectValueStack;  // the selectors of the open Select Case statements
    SimpleVector<Operand> exitLabelStack;  // where Exit goes in each open loop
    PragmaState pragmas;
    SimpleVector<PragmaState> pragmaStack;
    bool omittedSafePoint = false;  // a pragma left a loop without its yield, or a routine without its stack check
    int32_t ifDepth = 0;
    int32_t nextLabel = 1;

    // What the last class to fill each slot of a virtual table put there. A subclass fills most of its slots again with
    // the methods of its superclass, whose names and signatures then need no building or searching again.
    struct VtableSlot {
        const MethodDeclaration* method = nullptr;
        Operand routine = nullptr;
        Operand signature = nullptr;
    };
    SimpleVector<VtableSlot> vtableSlots;

private:
    // Offsets, counts and flags make up most of a compile's Integers: these are found by their value alone.
    static constexpr int32_t kSmallIntegerCount = 1024;

    std::deque<IROperand, CompileAllocator<IROperand>> constantOperands_;
    std::array<Operand, kSmallIntegerCount> smallIntegers_{};
    std::unordered_map<int32_t, Operand, std::hash<int32_t>, std::equal_to<int32_t>,
                       CompileAllocator<std::pair<const int32_t, Operand>>>
        integerConstants_;
    CaseSensitiveStringMap<Operand> stringConstants_;
    stringmap<Operand> labelOperands_;
};

// The context stays current until it is destroyed.
void SetCurrentCompilerContext(CompilerContext* context);
CompilerContext& CurrentCompilerContext();

// Short for the current context's constants.
inline Operand IntegerOperand(int32_t value) { return CurrentCompilerContext().IntegerConstant(value); }
inline Operand StringOperand(const CountedString& text) { return CurrentCompilerContext().StringConstant(text); }

// Around a routine, so that a #pragma inside it ends with it.
void PushPragmaState();
void PopPragmaState();

}  // namespace qz
