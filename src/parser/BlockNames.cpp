#include "parser/BlockNames.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"

namespace qz {
namespace {

bool Refuse(CompileError error, const Value& name) {
    ReportError(error, name->Range());
    return false;
}

bool TakeFirst(stringmap<bool>& taken, const CountedString& name) {
    bool isFirst = !taken.Contains(name);
    taken.Insert(name, true);
    return isFirst;
}

}  // namespace

bool BlockNames::ClaimClass(const Value& name, bool isInterface) {
    const DeclarationTable& table = CurrentCompilerContext().CurrentDeclarations();
    CountedString text = name->GetText();

    if (IsReservedClassName(text) || !TakeFirst(classes_, text)) {
        return Refuse(CompileError::NameOfClass, name);
    }

    const ClassDeclaration* declaration = table.FindClass(text);
    return (declaration && declaration->isInterface == isInterface) || Refuse(CompileError::Syntax, name);
}

bool BlockNames::ClaimModule(const Value& name) {
    if (!TakeFirst(modules_, name->GetText())) return Refuse(CompileError::NameOfModule, name);
    return CurrentCompilerContext().declarations->FindModule(name->GetText()) || Refuse(CompileError::Syntax, name);
}

}  // namespace qz
