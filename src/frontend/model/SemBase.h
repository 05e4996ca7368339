// Semantic values: what lies on the parser's stack, and what the translation routines hand to each other.
//
//   identifier  a name as written, not yet resolved; a type name is an identifier whose type is set
//   symbol      a variable, parameter, field or temporary
//   constant    a value known at compile time
//   code        instructions, and the value that holds their result if they have one
//   list        values chained through their next links
//
// A value has ONE next link. Putting it into a second list rewires the first, and brings along whatever followed it:
// take a list apart with Members, and Clone a member before it joins another.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "core/SmartRef.h"
#include "frontend/model/InterRep.h"
#include "frontend/model/Intrinsics.h"
#include "frontend/model/SourceRange.h"

namespace qz {

class SemBase;

// Null stands for a part that is absent.
using Value = SmartRef<SemBase>;

// Lets an instruction be given a value in place of that value's operand.
struct OperandOf {
    OperandOf(Operand operand) : operand(operand) {}
    OperandOf(const Value& value);

    Operand operand;
};

class SemBase : public CompileScoped {
public:
    explicit SemBase(const SourceRange& range) : range_(range) {}
    virtual ~SemBase() = default;

    const SourceRange& Range() const { return range_; }
    void ExtendRange(const SourceRange& range) { range_ = SourceRange::Union(range_, range); }

    virtual bool IsIdentifier() const { return false; }
    virtual bool IsSymbol() const { return false; }
    virtual bool IsList() const { return false; }

    // False for code, even when its result is a constant.
    virtual bool IsConstant() const { return false; }

    // An identifier's name. For the other kinds, a description that goes into the names of temporaries.
    virtual CountedString GetText() const { return "<null>"; }

    // The same text, in ASCII, for a kind that makes it afresh at each call: written into `room` or given as it
    // stands. Empty for the others, whose GetText gives a string that they already hold.
    static constexpr size_t kTextRoom = 24;
    virtual std::string_view WriteText(std::span<char, kTextRoom>) const { return {}; }

    // Code answers these two for its result. A list has no type, but passes SetType on to its members.
    virtual DataType GetType() const { return {}; }
    virtual Operand GetOperand() const { return NilOperand; }

    virtual void SetType(const DataType&) {}
    void TakeTypeOf(const Value& other) { SetType(other->GetType()); }

    virtual ConstantValue GetConstantValue() const { return NilConstantValue; }

    // Without the next link. An identifier's clone loses its type, and code shares its result with its clone.
    virtual Value Clone() const;

    // A list takes the value and all that is chained behind it. Code takes the instructions of other code, which is
    // left empty with its result. Either widens its range.
    virtual void Append(const Value& value);

    virtual Value First() const { return nullptr; }
    const Value& Next() const { return next_; }

    // Not null for any code, even when it has been emptied; null for every other kind.
    virtual InstructionList* GetCode() { return nullptr; }

    // Code appends the instruction, under the first line of its range. Other kinds do nothing.
    void Emit(IROpcode opcode, OperandOf a = NilOperand, OperandOf b = NilOperand, OperandOf c = NilOperand);

    void EmitCopy(OperandOf from, OperandOf to) { Emit(IROpcode::Store, from, NilOperand, to); }
    void EmitLabel(Operand label) { Emit(IROpcode::Label, label); }
    void EmitJump(Operand label) { Emit(IROpcode::Jump, NilOperand, NilOperand, label); }

    // PutP for each argument, then Intrn.
    void EmitIntrinsic(IntrinsicId id, std::initializer_list<OperandOf> arguments = {}, OperandOf result = NilOperand);

private:
    friend class SemList;

    SourceRange range_;
    Value next_;
};

// The value of a token that has none of its own.
Value NewBaseValue();

Value NewIdentifier(const CountedString& name);
Value NewIdentifierAt(const CountedString& name, const SourceRange& range);
Value NewSymbolValue(SymbolEntry* entry, const SourceRange& range = CurrentLineRange());

Value NewConstant(ConstantValue value, const DataType& type, const SourceRange& range = CurrentLineRange());
Value NewIntegerConstant(int32_t value, const SourceRange& range = CurrentLineRange());
Value NewDoubleConstant(double value, const SourceRange& range = CurrentLineRange());
Value NewStringConstant(const CountedString& text, const SourceRange& range = CurrentLineRange());
Value NewConstantFromOperand(const IROperand& operand, const SourceRange& range = CurrentLineRange());

Value NewCode(Value result = nullptr, const SourceRange& range = CurrentLineRange());

Value NewList(const Value& first);

// None for null, a list's members, or else just the value: the three shapes in which arguments arrive.
std::vector<Value> Members(const Value& value);

// The joins. Each gives the other side when one is null, and otherwise changes and gives the left.

// `left` is code or a list, and appends `right`.
Value AppendValues(Value left, Value right);

// One flat list of both sides' members.
Value AppendToList(Value left, Value right);

// The same, except that code on the left absorbs the instructions of `right`, or of its first member.
Value AppendToCode(Value left, Value right);

}  // namespace qz
