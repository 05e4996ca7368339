#include "translate/classes/ClassQueries.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"

namespace qz {

ClassDeclaration* FindVisibleClass(const CountedString& name) {
    return CurrentCompilerContext().CurrentDeclarations().FindClass(name);
}

ClassDeclaration* ClassOf(const DataType& type) {
    return type.ValueKind() == TypeKind::Object ? FindVisibleClass(type.ClassName()) : nullptr;
}

bool IsOrInherits(const ClassDeclaration* declaration, const CountedString& name) {
    for (const ClassDeclaration* candidate : SuperclassChain(declaration)) {
        if (candidate->GetName().EqualsIgnoringCase(name)) return true;
    }
    return false;
}

bool IsObjectValue(const Value& value) { return value->GetType().ValueKind() == TypeKind::Object; }

}  // namespace qz
