#include "frontend/model/SemBase.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "frontend/lexer/Lexer.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

constexpr char kUnit[] = "SemBase";

class SemList final : public SemBase {
public:
    SemList(const Value& first, const SourceRange& range) : SemBase(range), first_(first), last_(first) {}

    bool IsList() const override { return true; }
    Value First() const override { return first_; }

    CountedString GetText() const override {
        CountedString text = "[";
        for (Value member = first_; member; member = member->Next()) {
            text = Concatenate(text, member->GetText(), member == last_ ? "" : ",");
        }
        return Concatenate(text, "]");
    }

    void SetType(const DataType& type) override {
        for (Value member = first_; member; member = member->Next()) member->SetType(type);
    }

    Value Clone() const override {
        Value clone = NewList(first_->Clone());
        for (Value member = first_->Next(); member; member = member->Next()) clone->Append(member->Clone());
        clone->range_ = range_;
        return clone;
    }

    void Append(const Value& value) override {
        if (!Verify(value != nullptr, kUnit, 294)) return;
        ExtendRange(value->Range());
        last_->next_ = value;
        while (last_->next_) last_ = last_->next_;
    }

private:
    Value first_;
    Value last_;
};

namespace {

class TypedValue : public SemBase {
public:
    TypedValue(const DataType& type, const SourceRange& range) : SemBase(range), type_(type) {}

    DataType GetType() const override { return type_; }
    void SetType(const DataType& type) override { type_ = type; }

private:
    DataType type_;
};

class SemIdentifier final : public TypedValue {
public:
    SemIdentifier(const CountedString& name, const SourceRange& range) : TypedValue({}, range), name_(name) {}

    bool IsIdentifier() const override { return true; }
    CountedString GetText() const override { return name_; }
    Value Clone() const override { return NewIdentifierAt(name_, Range()); }

private:
    CountedString name_;
};

// Its type is its own: setting it leaves the entry, and so the operand, as they were.
class SemSymbol final : public TypedValue {
public:
    SemSymbol(SymbolEntry* entry, const DataType& type, const SourceRange& range)
        : TypedValue(type, range), entry_(entry) {}

    bool IsSymbol() const override { return true; }
    // "Symbol12"
    CountedString GetText() const override {
        char room[kTextRoom];
        return CountedString(WriteText(room), ASCIIEncoding);
    }
    std::string_view WriteText(std::span<char, kTextRoom> room) const override {
        constexpr std::string_view kWord = "Symbol";
        static_assert(kWord.size() + std::numeric_limits<uint32_t>::digits10 + 1 <= kTextRoom);
        char* end =
            std::to_chars(std::copy(kWord.begin(), kWord.end(), room.data()), room.data() + room.size(), entry_->serial)
                .ptr;
        return {room.data(), static_cast<size_t>(end - room.data())};
    }
    Operand GetOperand() const override { return &entry_->operand; }
    Value Clone() const override { return MakeRef<SemBase, SemSymbol>(entry_, GetType(), Range()); }

private:
    SymbolEntry* entry_;
};

class SemConstant final : public TypedValue {
public:
    SemConstant(ConstantValue value, const DataType& type, const SourceRange& range)
        : TypedValue(type, range), value_(std::move(value)) {}

    bool IsConstant() const override { return true; }
    CountedString GetText() const override { return value_.GetText(GetType()); }
    ConstantValue GetConstantValue() const override { return value_; }
    Operand GetOperand() const override { return CurrentCompilerContext().ConstantOperand(value_, GetType()); }
    Value Clone() const override { return NewConstant(value_, GetType(), Range()); }

    // Only a Double that becomes an Integer changes its number.
    void SetType(const DataType& type) override {
        if (type.Kind() == TypeKind::Integer && GetType().Kind() == TypeKind::Double) {
            value_ = ConstantValue::OfInteger(TruncateToInteger(value_.AsDouble()));
        }
        TypedValue::SetType(type);
    }

private:
    ConstantValue value_;
};

class SemCode final : public SemBase {
public:
    SemCode(Value result, const SourceRange& range) : SemBase(range), result_(std::move(result)) {}

    CountedString GetText() const override { return "<code>"; }
    std::string_view WriteText(std::span<char, kTextRoom>) const override { return "<code>"; }
    DataType GetType() const override { return result_ ? result_->GetType() : DataType(); }
    Operand GetOperand() const override { return result_ ? result_->GetOperand() : NilOperand; }
    InstructionList* GetCode() override { return &instructions_; }

    Value Clone() const override {
        Value clone = NewCode(result_, Range());
        for (const IRInstruction& instruction : instructions_) clone->GetCode()->AppendCopy(instruction);
        return clone;
    }

    void Append(const Value& value) override {
        InstructionList* other = value ? value->GetCode() : nullptr;
        if (!Verify(other, kUnit, 481) || !Verify(other != &instructions_, kUnit, 482)) return;
        ExtendRange(value->Range());
        instructions_.Splice(*other);
    }

private:
    InstructionList instructions_;
    Value result_;
};

// A list on the right gives way to its first member, which brings the others along as its chain.
Value Join(Value target, const Value& right) {
    target->Append(right->IsList() ? right->First() : right);
    return target;
}

}  // namespace

SourceRange CurrentLineRange() {
    int32_t line = LexerCurrentLine();
    return {.startLine = line, .endLine = line};
}

OperandOf::OperandOf(const Value& value) : operand(value ? value->GetOperand() : NilOperand) {}

Value SemBase::Clone() const {
    Verify(false, kUnit, 74);
    return nullptr;
}

void SemBase::Append(const Value&) { Verify(false, kUnit, 74); }

void SemBase::Emit(IROpcode opcode, OperandOf a, OperandOf b, OperandOf c) {
    if (InstructionList* code = GetCode()) code->Emit(opcode, a.operand, b.operand, c.operand, range_.startLine);
}

void SemBase::EmitIntrinsic(IntrinsicId id, std::initializer_list<OperandOf> arguments, OperandOf result) {
    for (OperandOf argument : arguments) Emit(IROpcode::PutP, argument);
    Emit(IROpcode::Intrn, IntrinsicOperand(id), NilOperand, result);
}

Value NewBaseValue() { return MakeRef<SemBase>(CurrentLineRange()); }

Value NewIdentifier(const CountedString& name) { return NewIdentifierAt(name, CurrentLineRange()); }

Value NewIdentifierAt(const CountedString& name, const SourceRange& range) {
    return MakeRef<SemBase, SemIdentifier>(name, range);
}

Value NewSymbolValue(SymbolEntry* entry, const SourceRange& range) {
    return MakeRef<SemBase, SemSymbol>(entry, entry->Type(), range);
}

Value NewConstant(ConstantValue value, const DataType& type, const SourceRange& range) {
    return MakeRef<SemBase, SemConstant>(std::move(value), type, range);
}

Value NewIntegerConstant(int32_t value, const SourceRange& range) {
    return NewConstant(ConstantValue::OfInteger(value), TypeKind::Integer, range);
}

Value NewDoubleConstant(double value, const SourceRange& range) {
    return NewConstant(ConstantValue::OfDouble(value), TypeKind::Double, range);
}

Value NewStringConstant(const CountedString& text, const SourceRange& range) {
    return NewConstant(ConstantValue::OfText(text), TypeKind::String, range);
}

Value NewConstantFromOperand(const IROperand& operand, const SourceRange& range) {
    return NewConstant(operand.value, operand.type, range);
}

Value NewCode(Value result, const SourceRange& range) { return MakeRef<SemBase, SemCode>(std::move(result), range); }

Value NewList(const Value& first) {
    return MakeRef<SemBase, SemList>(Verify(first != nullptr, kUnit, 191) ? first : NewCode(), CurrentLineRange());
}

std::vector<Value> Members(const Value& value) {
    if (!value) return {};
    if (!value->IsList()) return {value};
    std::vector<Value> members;
    for (Value member = value->First(); member; member = member->Next()) members.push_back(member);
    return members;
}

Value AppendValues(Value left, Value right) {
    if (!left || !right) return left ? left : right;
    left->Append(right);
    return left;
}

Value AppendToList(Value left, Value right) {
    if (!left || !right) return left ? left : right;
    return Join(left->IsList() ? left : NewList(left), right);
}

Value AppendToCode(Value left, Value right) {
    return left && right && left->GetCode() ? Join(left, right) : AppendToList(left, right);
}

}  // namespace qz
