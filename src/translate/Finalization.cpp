#include "translate/Finalization.h"

#include <algorithm>
#include <vector>

#include "frontend/model/CompilerContext.h"
#include "translate/Emitters.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Finalization";

// A list of its own, as releasing them may declare temporaries in the same scope.
std::vector<Value> OwnVariables(const SymbolTable& scope) {
    std::vector<Value> variables;
    for (const auto& entry : scope.Symbols()) {
        Verify(!entry->Type().IsNone() || CurrentCompilerContext().errorFound, kUnit);
        if (entry->release == Release::WithScope) variables.push_back(NewSymbolValue(entry.get()));
    }
    return variables;
}

bool HoldsObjects(const Value& variable) { return variable->GetType().BaseKind() == TypeKind::Object; }

}  // namespace

// Nothing can see a routine's locals once it has ended, so they are only unlocked. Globals and fields are cleared as
// well, because destructors that are yet to run can read them: a superclass's may call a method of the class whose
// fields these are. Of the globals, objects go first, so that their destructors find the Strings and other arrays
// whole.
Value EmitScopeRelease(const SmartRef<SymbolTable>& scope) {
    Value code = NewCode();
    if (!scope) return code;

    std::vector<Value> variables = OwnVariables(*scope);
    if (scope->Kind() == ScopeKind::Global) std::ranges::stable_partition(variables, HoldsObjects);

    auto release = scope->Kind() == ScopeKind::Routine ? EmitUnlock : EmitClear;
    for (const Value& variable : variables) release(variable, code);
    return code;
}

}  // namespace qz
