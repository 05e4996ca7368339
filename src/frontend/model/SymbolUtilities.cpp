#include "frontend/model/SymbolUtilities.h"

#include <charconv>
#include <limits>
#include <optional>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/NameMangler.h"

namespace qz {
namespace {

constexpr char kUnit[] = "SymbolUtilities";

// Never reset: the names need only be unique.
constinit uint32_t TemporaryCounter = 0;

// The number that sets a temporary's name apart: "[#number]" follows the rest of the name.
class TemporaryNumber {
public:
    TemporaryNumber() : end_(std::to_chars(std::begin(digits_), std::end(digits_), Next()).ptr) {}
    std::string_view View() const { return {digits_, static_cast<size_t>(end_ - digits_)}; }

private:
    static int32_t Next() { return static_cast<int32_t>(TemporaryCounter++); }

    char digits_[std::numeric_limits<int32_t>::digits10 + 2];
    char* end_;
};

// A value's text as a piece of a name, made without a string where the value can write it.
class ValueText {
public:
    explicit ValueText(const Value& value) : written_(value->WriteText(room_)) {
        if (written_.empty()) text_ = value->GetText();
    }
    NamePiece Piece() const { return written_.empty() ? NamePiece(text_) : NamePiece(written_); }

private:
    char room_[SemBase::kTextRoom];
    std::string_view written_;
    CountedString text_;
};

SymbolTable& CurrentScope() { return *CurrentCompilerContext().currentScope; }

bool HasMethods(const MethodTable& table, const CountedString& name) {
    return table.FindMethods(name, MethodFilter::Plain).has_value();
}

// A name of an enclosing scope may be declared again, and so may any name in a routine or a parameter list.
std::optional<CompileError> FindClash(const CountedString& name) {
    const CompilerContext& context = CurrentCompilerContext();
    SymbolTable& scope = CurrentScope();
    if (scope.Lookup(name).scope == &scope) return CompileError::DuplicateName;

    if (const MethodDeclaration* routine = context.currentRoutine) {
        if (HasMethods(*routine, name)) return CompileError::NameOfLocalDeclare;
        if (routine->FindLocalConstant(name)) return CompileError::NameOfConstant;
        return std::nullopt;
    }

    if (context.currentClass && scope.Kind() != ScopeKind::Routine) {
        if (context.currentClass->FindEvent(name)) return CompileError::NameOfEvent;
        if (HasMethods(*context.currentClass, name)) return CompileError::NameOfMethod;
    }

    if (scope.Kind() != ScopeKind::Global || !context.declarations) return std::nullopt;
    const DeclarationTable& table = context.CurrentDeclarations();
    if (HasMethods(table, name)) return CompileError::NameOfRoutine;
    if (table.FindClass(name)) return CompileError::NameOfClass;
    if (table.FindModule(name)) return CompileError::NameOfModule;
    if (table.FindConstant(name)) return CompileError::NameOfConstant;
    return std::nullopt;
}

}  // namespace

int32_t PushScope(ScopeKind kind, const CountedString& name) {
    CompilerContext& context = CurrentCompilerContext();
    context.currentScope = MakeRef<SymbolTable>(kind, name, context.currentScope);
    return context.scopes->Append(context.currentScope);
}

void PopScope() {
    SmartRef<SymbolTable>& scope = CurrentCompilerContext().currentScope;
    if (!Verify(scope->Parent() != nullptr, kUnit, 247)) return;
    scope->FreeBuckets();
    scope = scope->Parent();
}

void CheckNewDeclaration(const Value& identifier) {
    if (auto clash = FindClash(identifier->GetText())) ReportError(*clash, identifier->Range());
}

SymbolEntry* DeclareValueSymbol(const Value& value) {
    return CurrentScope().Declare(value->GetText(), value->GetType());
}

Value DeclareLocal(const Value& identifier) {
    CheckNewDeclaration(identifier);
    DeclareValueSymbol(identifier);
    return identifier;
}

Value DeclareTemporary(const DataType& type, const CountedString& prefix, const SourceRange& range, Release release) {
    TemporaryNumber number;
    CountedString name = JoinNamePieces({prefix, "[#", number.View(), "]"});
    return NewSymbolValue(CurrentScope().DeclareTemporary(name, type, release), range);
}

Value DeclareTemporary(const DataType& type, const Value& left, std::string_view mark, const Value& right,
                       const SourceRange& range) {
    ValueText leftText(left);
    ValueText rightText(right);
    TemporaryNumber number;
    CountedString name = JoinNamePieces({leftText.Piece(), mark, rightText.Piece(), "[#", number.View(), "]"});
    return NewSymbolValue(CurrentScope().DeclareTemporary(name, type, Release::WithScope), range);
}

ScopedSymbol LookupSymbolWithScope(const Value& identifier) {
    auto [entry, scope] = CurrentScope().Lookup(identifier->GetText());
    if (!entry) return {};
    return {NewSymbolValue(entry, identifier->Range()), scope};
}

Value LookupSymbol(const Value& identifier) { return LookupSymbolWithScope(identifier).symbol; }

Value HoistCode(const Value& value, const Value& code) {
    if (!Verify(value != nullptr, kUnit, 268)) return NewCode();
    if (!value->GetCode()) return value;
    code->Append(value);

    Operand result = value->GetOperand();
    if (result == NilOperand) return value;
    if (result->isConstant) return NewConstantFromOperand(*result, value->Range());
    return NewSymbolValue(result->owner, value->Range());
}

}  // namespace qz
