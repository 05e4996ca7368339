#include "parser/Variables.h"

#include <algorithm>
#include <span>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/expressions/Arrays.h"

namespace qz {
namespace {

// Null for a variable that needs no code.
Value ParserDimVariable(const Value& name, std::span<const Value> bounds, const Value& type) {
    if (!bounds.empty()) return TranslateDimWithBounds(name, bounds, type);
    name->TakeTypeOf(type);
    DeclareLocal(name);
    return nullptr;
}

}  // namespace

Value ParserBuiltinTypeName(const char* keyword, TypeKind kind) {
    Value name = NewIdentifier(keyword);
    name->SetType(kind);
    return name;
}

Value ParserClassTypeName(const Value& name) {
    if (CurrentCompilerContext().CurrentDeclarations().FindClass(name->GetText())) {
        name->SetType(DataType(name->GetText()));
    } else {
        ReportErrorAtCurrentLine(CompileError::UnknownClass);
        name->SetType(TypeKind::Object);
    }
    return name;
}

Value ParserBogusIdentifier() {
    ReportErrorAtCurrentLine(CompileError::ReservedWord);
    return NewIdentifier("bogus");
}

// A class's name would be taken for the next variable, and "()" for no bound at all. Empty code in their place is
// reported like any other bound that is not a constant.
Value ParserDimBounds(const Value& bounds) {
    if (!bounds) return NewCode();
    Value list;
    for (const Value& bound : Members(bounds)) {
        list = AppendToList(list, bound->IsIdentifier() ? NewCode(nullptr, bound->Range()) : bound->Clone());
    }
    return list;
}

Value ParserDimGroup(const Value& names, const Value& type) {
    Value code = NewCode();
    std::vector<Value> values = Members(names);
    for (auto name = values.begin(); name != values.end();) {
        auto next = std::find_if(name + 1, values.end(), [](const Value& value) { return value->IsIdentifier(); });
        AppendValues(code, ParserDimVariable(*name, {name + 1, next}, type));
        name = next;
    }
    return code;
}

void ParserConstStatement(const Value& name, const Value& literal) {
    if (!literal || !literal->IsConstant()) return ReportErrorAtCurrentLine(CompileError::UndeclaredName);

    // Outside a routine the miner has recorded it already.
    MethodDeclaration* routine = CurrentCompilerContext().currentRoutine;
    if (!routine) return;

    CheckNewDeclaration(name);
    DeclarationRef<ConstantDeclaration> constant = NewConstantDeclaration();
    constant->SetName(name->GetText());
    constant->SetType(literal->GetType());
    constant->SetValue(literal->GetConstantValue());
    routine->AddLocalConstant(constant);
}

}  // namespace qz
