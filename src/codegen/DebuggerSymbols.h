// A description of a compiled script for a debugger. It is filled only for a caller who supplies one, and the compiler
// never reads it.
#pragma once

#include <cstdint>
#include <optional>

#include "codegen/codestorage.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

class CompilerContext;

struct DebuggerVariableSymbol {
    DataType type;
    CountedString name;
    ScopeKind scopeKind = ScopeKind::Global;
    int32_t frameOffset = 0;
    CountedString qualifiedName;
};

// One scope of any kind.
struct DebuggerFunctionSymbols {
    CountedString name;
    ScopeKind scopeKind = ScopeKind::Global;

    // In the order of declaration. A class's are followed by its superclass's, and so on upwards.
    SimpleVector<DebuggerVariableSymbol> variables;
};

class DebuggerSymbols {
public:
    // From BuildDebuggerSymbols. Of two scopes with one name, the later is kept.
    std::optional<DebuggerFunctionSymbols> globals;
    stringmap<DebuggerFunctionSymbols> routineScopes;
    stringmap<DebuggerFunctionSymbols> classScopes;
    stringmap<DebuggerFunctionSymbols> moduleScopes;

    // From the code generator, by the name of the routine's code.
    stringmap<SmartRef<LineTable>> lineTables;
    stringmap<int32_t> frameBases;  // from the stack pointer to the locals, on a target without a frame pointer
};

// Describes every scope of a script that has parsed without errors.
void BuildDebuggerSymbols(const CompilerContext& context, DebuggerSymbols& symbols);

}  // namespace qz
