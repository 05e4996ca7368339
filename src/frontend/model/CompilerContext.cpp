#include "frontend/model/CompilerContext.h"

#include "frontend/declarations/DeclarationTable.h"

namespace qz {
namespace {

constinit CompilerContext* currentContext = nullptr;

}  // namespace

CompilerContext::CompilerContext()
    : scopes(MakeRef<ScopeList>()), currentScope(MakeRef<SymbolTable>(ScopeKind::Global, CountedString(), nullptr)) {
    scopes->Append(currentScope);
}

CompilerContext::~CompilerContext() {
    if (currentContext == this) currentContext = nullptr;
}

Operand CompilerContext::IntegerConstant(int32_t value) {
    Operand& operand = value >= 0 && value < kSmallIntegerCount ? smallIntegers_[value] : integerConstants_[value];
    if (!operand) operand = &constantOperands_.emplace_back(TypeKind::Integer, value);
    return operand;
}

// One search, which also files the text when it is new. Where the map cannot file it, the operand is made all the
// same; and an entry still empty, because memory ran out before its operand was made, is filled now.
Operand CompilerContext::StringConstant(const CountedString& text) {
    Operand* interned = stringConstants_.Emplace(text, nullptr).first;
    if (interned && *interned) return *interned;
    Operand operand = &constantOperands_.emplace_back(ConstantValue::OfText(text), TypeKind::String);
    if (interned) *interned = operand;
    return operand;
}

Operand CompilerContext::ConstantOperand(const ConstantValue& value, const DataType& type) {
    switch (type.Kind()) {
    case TypeKind::Integer: return IntegerConstant(value.AsInteger());
    case TypeKind::String: return StringConstant(value.text);
    case TypeKind::Boolean: return value.AsInteger() ? BooleanTrue : BooleanFalse;
    default: return &constantOperands_.emplace_back(value, type);
    }
}

Operand CompilerContext::LabelForName(const CountedString& name) {
    if (const Operand* known = labelOperands_.Find(name)) return *known;
    Operand label = &constantOperands_.emplace_back(TypeKind::Integer, nextLabel++);
    labelOperands_.Insert(name, label);
    return label;
}

void SetCurrentCompilerContext(CompilerContext* context) { currentContext = context; }

CompilerContext& CurrentCompilerContext() {
    Verify(currentContext, "CompilerContext");
    return *currentContext;
}

void PushPragmaState() {
    CompilerContext& context = CurrentCompilerContext();
    context.pragmaStack.Append(context.pragmas);
}

void PopPragmaState() {
    CompilerContext& context = CurrentCompilerContext();
    context.pragmas = context.pragmaStack.Pop();
}

}  // namespace qz
