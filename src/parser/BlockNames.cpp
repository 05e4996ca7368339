#include "parser/BlockNames.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"

namespace qz {
namespace {

bool Refuse(CompileError error, const Value& name) {
    ReportError(error, name->Range());
    return false;
}

template <typename Block>
bool Claim(const Value& name, const Block* mined, CompileError whenTaken) {
    if (!mined) return Refuse(CompileError::Syntax, name);
    return mined->nameRange == name->Range() || Refuse(whenTaken, name);
}

}  // namespace

bool ClaimClassName(const Value& name) {
    CountedString text = name->GetText();

    // The translation and the run-time know these two by name.
    if (text.EqualsIgnoringCase(kVariantClassName) || text.EqualsIgnoringCase(kRuntimeExceptionClassName)) {
        return Refuse(CompileError::NameOfClass, name);
    }
    return Claim(name, CurrentCompilerContext().CurrentDeclarations().FindClass(text), CompileError::NameOfClass);
}

bool ClaimModuleName(const Value& name) {
    return Claim(name, CurrentCompilerContext().declarations->FindModule(name->GetText()), CompileError::NameOfModule);
}

}  // namespace qz
