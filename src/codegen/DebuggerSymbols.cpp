#include "codegen/DebuggerSymbols.h"

#include <unordered_map>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"

namespace qz {
namespace {

constexpr char kUnit[] = "compiler";

// Keyed by the record, so that a class which is listed both in its module and outside it counts once.
using Inheritance = std::unordered_map<DebuggerFunctionSymbols*, std::vector<DebuggerVariableSymbol>>;

DebuggerFunctionSymbols BuildFunctionDebuggerSymbols(const SymbolTable& scope) {
    DebuggerFunctionSymbols record{scope.Name(), scope.Kind(), {}};
    for (const auto& symbol : scope.Symbols()) {
        record.variables.Append(
            {symbol->Type(), symbol->name, symbol->scopeKind, symbol->offset, symbol->qualifiedName});
    }
    return record;
}

stringmap<DebuggerFunctionSymbols>& ScopesOfKind(ScopeKind kind, DebuggerSymbols& symbols) {
    if (kind == ScopeKind::Routine) return symbols.routineScopes;
    return kind == ScopeKind::Class ? symbols.classScopes : symbols.moduleScopes;
}

// A built-in class has no scope, and so neither takes variables nor gives any.
void CollectInheritance(const DeclarationTable& table, DebuggerSymbols& symbols, Inheritance& inheritance) {
    for (const ClassDeclaration* declaration : table.Classes()) {
        DebuggerFunctionSymbols* record = symbols.classScopes.Find(declaration->GetName());
        if (declaration->isInterface || !record || inheritance.contains(record)) continue;

        auto& inherited = inheritance[record];
        for (const ClassDeclaration* ancestor : declaration->Ancestors()) {
            if (const DebuggerFunctionSymbols* source = symbols.classScopes.Find(ancestor->GetName())) {
                inherited.insert(inherited.end(), source->variables.begin(), source->variables.end());
            }
        }
    }
    for (const DeclarationTable* module : table.Modules()) CollectInheritance(*module, symbols, inheritance);
}

}  // namespace

void BuildDebuggerSymbols(const CompilerContext& context, DebuggerSymbols& symbols) {
    if (!Verify(!symbols.globals, kUnit, 250) || !Verify(context.declarations != nullptr, kUnit, 341)) return;

    for (const SmartRef<SymbolTable>& scope : *context.scopes) {
        DebuggerFunctionSymbols record = BuildFunctionDebuggerSymbols(*scope);
        if (scope == context.scopes->First()) {
            symbols.globals = std::move(record);
        } else {
            ScopesOfKind(scope->Kind(), symbols).Insert(scope->Name(), std::move(record));
        }
    }

    // No record grows until all have been read, so the order of the classes does not matter.
    Inheritance inheritance;
    CollectInheritance(*context.declarations, symbols, inheritance);
    for (auto& [record, inherited] : inheritance) {
        for (DebuggerVariableSymbol& variable : inherited) record->variables.Append(std::move(variable));
    }
}

}  // namespace qz
