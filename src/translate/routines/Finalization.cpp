#include "translate/routines/Finalization.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Storage.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Finalization";

// A list of its own, as releasing them may declare temporaries in the same scope. An inherited field is no concern of
// this scope: a superclass further down the text may have one whose type the miner could not read, and whose error the
// parser has yet to meet. Entries rather than values: the program body's scope holds every temporary of the top-level
// code, and a value is made for each only as its release is emitted. A routine's or a class's list is sized at once;
// the global scope's grows as it goes, which raises the peak of a long program body less.
std::vector<SymbolEntry*> OwnVariables(const SymbolTable& scope) {
    std::vector<SymbolEntry*> variables;
    if (scope.Kind() != ScopeKind::Global) variables.reserve(scope.Symbols().size());
    for (const auto& entry : scope.Symbols()) {
        if (entry->release != Release::WithScope) continue;
        Verify(!entry->Type().IsNone() || CurrentCompilerContext().errorFound, kUnit);
        variables.push_back(entry.get());
    }
    return variables;
}

bool HoldsObjects(const SymbolEntry* variable) {
    const DataType& type = variable->Type();
    return !type.IsReference() && type.BaseKind() == TypeKind::Object;
}

// Nothing can see a routine's locals once it has ended, so they are only unlocked. Globals and fields are cleared as
// well, because destructors that are yet to run can read them: a superclass's may call a method of the class whose
// fields these are. Of the globals, objects go first, so that their destructors find the Strings and other arrays
// whole. Either way a variable of a kind that is not counted has nothing to give back, and is passed over without
// making a value for it.
Value EmitVariablesRelease(const SymbolTable& scope, std::vector<SymbolEntry*> variables) {
    Value code = NewCode();
    if (scope.Kind() == ScopeKind::Routine) {
        for (SymbolEntry* variable : variables) {
            if (IsCounted(variable->Type().Kind())) EmitUnlock(NewSymbolValue(variable), code);
        }
        return code;
    }
    if (scope.Kind() == ScopeKind::Global) std::ranges::stable_partition(variables, HoldsObjects);

    // One for all, since a finaliser has no stack check and its frame must not grow with the class.
    Value scratch = DeclareTemporary(TypeKind::Address, "unlock");
    for (SymbolEntry* variable : variables) {
        if (IsCounted(variable->Type().Kind())) EmitClear(NewSymbolValue(variable), code, scratch);
    }
    return code;
}

}  // namespace

Value EmitScopeRelease(const SmartRef<SymbolTable>& scope) {
    return scope ? EmitVariablesRelease(*scope, OwnVariables(*scope)) : NewCode();
}

// A destructor that raises sends the caller to its handler, past the place where it would take over the result. So the
// exception stops here on its way, and the release then goes on with what is left.
//
// again: <clear the variables that hold objects>
//        Catch late, done
//        Reraise late           for the caller, where the first one stands
//        Unlock late
//        <clear result>
//        Jump again
// done:  <unlock the other variables>
Value EmitFunctionRelease(const SmartRef<SymbolTable>& scope, const Value& result) {
    std::vector<SymbolEntry*> variables = OwnVariables(*scope);
    if (!IsCounted(result->GetType().Kind()) || std::ranges::none_of(variables, HoldsObjects)) {
        return EmitVariablesRelease(*scope, std::move(variables));
    }

    Value code = NewCode();
    Operand again = NewLabel();
    Operand done = NewLabel();
    code->EmitLabel(again);
    for (SymbolEntry* variable : variables) {
        if (HoldsObjects(variable)) EmitClear(NewSymbolValue(variable), code);
    }

    Value late = DeclareTemporary(TypeKind::Object, "late_exception");
    code->Emit(IROpcode::Catch, late, NilOperand, done);
    code->EmitIntrinsic(IntrinsicId::ReraiseException, {late});
    EmitUnlock(late, code);
    EmitClear(result, code);
    code->EmitJump(again);

    code->EmitLabel(done);
    for (SymbolEntry* variable : variables) {
        if (!HoldsObjects(variable)) EmitUnlock(NewSymbolValue(variable), code);
    }
    return code;
}

}  // namespace qz
