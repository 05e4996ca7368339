// The intermediate representation: three-address instructions in a linked list, which is all that the translation and
// the code generators share.
//
// A program is one list: the top-level code up to Stop, then each routine from its named Label to its Retrn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/CompileMemory.h"
#include "frontend/model/ConstantValue.h"

namespace qz {

struct SymbolEntry;

// A constant, or the storage of a symbol. Instructions only point to operands: a symbol's lies in its SymbolEntry, and
// constants belong to the CompilerContext.
struct IROperand {
    constexpr IROperand() = default;
    constexpr IROperand(TypeKind kind, uint32_t number) : value{number}, type(kind) {}
    IROperand(ConstantValue value, DataType type) : value(std::move(value)), type(std::move(type)) {}

    SymbolEntry* owner = nullptr;
    ConstantValue value;
    DataType type;
    bool isConstant = true;
};

using Operand = const IROperand*;

// Fills the places that an instruction does not use. It counts as a constant, so test for it first.
extern const Operand NilOperand;

// Every Boolean constant of the IR is one of these two.
extern const Operand BooleanFalse;
extern const Operand BooleanTrue;

extern const Operand IntegerZero;  // also the empty String, and Nil
extern const Operand IntegerOne;
extern const Operand DoubleZero;

// Results and jump targets go in operand c. A local label is an Integer constant.
enum class IROpcode : uint8_t {
    NoOp,
    Debug,
    Store,  // c = a
    Ref,    // c = the address of a

    // c = the value at address a + offset b. The offset is in bytes: nothing, a constant or a variable.
    PeekI,
    PeekB,
    PeekF,
    PeekD,
    PeekS,
    PeekO,

    // The value at address c + offset b = a.
    PokeI,
    PokeB,
    PokeF,
    PokeD,
    PokeS,
    PokeO,

    // c = a op b, on Integers (I, i) or on Singles and Doubles (D, d).
    AddI,
    AddD,
    SubI,
    SubD,
    MulI,
    MulD,
    DivI,
    DivD,
    Mod,
    NegI,  // c = -a
    NegD,
    EQd,
    EQi,
    NEd,
    NEi,
    LTd,
    LTi,
    LEd,
    LEi,

    ItoD,  // c = a, converted
    DtoI,

    Label,  // places label a; a String constant begins the routine of that name
    Jump,
    IfEQi,  // jumps to c when a op b
    IfNEi,
    IfLTi,

    PutP,         // a is the next argument of the coming call; a call's arguments are one unbroken run
    GetP,         // c = an incoming parameter, the last one first
    Intrn,        // calls the run-time routine whose IntrinsicId is a; c, if given, takes the result
    Call,         // calls the routine named a, of the library named b if given
    CallPointer,  // calls the routine at address a
    FuncAddress,  // c = the address of the routine named a, of the library named b if given
    Symbl,        // the scope numbered a is this routine's frame
    SetMe,        // symbols of class scopes are fields of object a, whose fields begin at offset b
    Retrn,
    Rval,   // a is the routine's result
    Catch,  // exceptions of the calls since the last Catch land here, in a; the normal path jumps to c. Both optional
    Stop,
};

constexpr int kIROpcodeCount = static_cast<int>(IROpcode::Stop) + 1;

// For listings: each padded to five characters.
extern const char IROpcodeNames[kIROpcodeCount][6];

struct IRInstruction {
    IROpcode opcode;
    Operand a;
    Operand b;
    Operand c;
    int32_t line;
    IRInstruction* next = nullptr;

    static void* operator new(size_t size) { return CompileMemory::Allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { CompileMemory::Free(block, size); }
};

class InstructionIterator {
public:
    using value_type = IRInstruction;
    using difference_type = std::ptrdiff_t;

    InstructionIterator() = default;
    explicit InstructionIterator(IRInstruction* current) : current_(current) {}

    IRInstruction& operator*() const { return *current_; }
    IRInstruction* operator->() const { return current_; }
    InstructionIterator& operator++() {
        current_ = current_->next;
        return *this;
    }
    InstructionIterator operator++(int) { return InstructionIterator(std::exchange(current_, current_->next)); }
    bool operator==(const InstructionIterator&) const = default;

private:
    IRInstruction* current_ = nullptr;
};

// Owns its instructions. Being linked, lists join in constant time however often the parser nests them.
class InstructionList {
public:
    InstructionList() = default;
    InstructionList(const InstructionList&) = delete;
    InstructionList& operator=(const InstructionList&) = delete;
    ~InstructionList();

    bool IsEmpty() const { return !head_; }
    InstructionIterator begin() const { return InstructionIterator(head_); }
    InstructionIterator end() const { return {}; }

    void Emit(IROpcode opcode, Operand a, Operand b, Operand c, int32_t line);
    void AppendCopy(const IRInstruction& instruction);

    // Moves all of the other list's instructions to the end of this one.
    void Splice(InstructionList& other);

    // Frees the first instruction, as a reader that walks the list once is done with it.
    void DeleteFirst();

private:
    void Link(IRInstruction* first, IRInstruction* last);

    IRInstruction* head_ = nullptr;
    IRInstruction* tail_ = nullptr;
};

}  // namespace qz
