#include "parser/Modules.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"

namespace qz {

void ParserModuleStart(const Value& name) {
    CompilerContext& context = CurrentCompilerContext();
    PushScope(ScopeKind::Global, name->GetText());
    context.currentModule = context.declarations->FindModule(name->GetText());
    Verify(context.currentModule, "Modules");
}

void ParserModuleEnd() {
    CurrentCompilerContext().currentModule = nullptr;
    PopScope();
}

}  // namespace qz
