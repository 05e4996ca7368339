#include "parser/Modules.h"

#include <algorithm>
#include <utility>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"

namespace qz {
namespace {

bool IsSymbolOf(const ClassDeclaration& owner, const CountedString& symbol) {
    return owner.FindMethodByName(symbol) || symbol.EqualsIgnoringCase(owner.GetInitializerName()) ||
           symbol.EqualsIgnoringCase(owner.GetFinalizerName());
}

// A module and a class may share a name, and then both put it before their members' symbols. The class's method F() and
// the module's F(x As TheClass) would be linked as one routine.
bool SharesSymbolWithClass(const DeclarationTable& module, SymbolTable& variables) {
    const ClassDeclaration* namesake = module.parent->FindClass(module.GetName());
    if (!namesake) return false;
    auto clashes = [&](const MethodDeclaration* routine) { return IsSymbolOf(*namesake, routine->GetName()); };
    return std::ranges::any_of(module.Methods(), clashes) || variables.Lookup(kClassRecordName).scope == &variables;
}

}  // namespace

void ParserModuleStart(const Value& name) {
    CompilerContext& context = CurrentCompilerContext();
    PushScope(ScopeKind::Global, name->GetText());
    context.currentModule = context.declarations->FindModule(name->GetText());
    Verify(context.currentModule, "Modules");
}

void ParserModuleEnd() {
    CompilerContext& context = CurrentCompilerContext();
    const DeclarationTable* module = std::exchange(context.currentModule, nullptr);
    if (module && SharesSymbolWithClass(*module, *context.currentScope)) {
        ReportError(CompileError::NameOfClass, module->nameRange);
    }
    PopScope();
}

}  // namespace qz
