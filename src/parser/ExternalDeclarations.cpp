#include "parser/ExternalDeclarations.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"

namespace qz {
namespace {

Value ResolveDeclareType(const Value& name, DeclarePosition position) {
    std::optional<TypeKind> kind = FindDeclareType(name->GetText(), position);
    if (!kind) ReportError(CompileError::UndeclaredName, name->Range());
    name->SetType(kind.value_or(TypeKind::Integer));
    return name;
}

// Nothing that is counted can be handed to foreign code.
void CheckDeclareParameterType(const DataType& type) {
    switch (type.ValueKind()) {
    case TypeKind::Array: return ReportErrorAtCurrentLine(CompileError::DeclareArrayParameter);
    case TypeKind::Object: return ReportErrorAtCurrentLine(CompileError::DeclareObjectParameter);
    case TypeKind::String: return ReportErrorAtCurrentLine(CompileError::DeclareStringParameter);
    default: return;
    }
}

const ConstantDeclaration* FindConstant(const CountedString& name) {
    const CompilerContext& context = CurrentCompilerContext();
    const ConstantDeclaration* local =
        context.currentRoutine ? context.currentRoutine->FindLocalConstant(name) : nullptr;
    return local ? local : context.CurrentDeclarations().FindConstant(name);
}

// The miner kept the library as it was written: a literal in its quotes, or the name of a constant.
bool MatchDeclareMethod(const MethodDeclaration& method, const CountedString& name, const CountedString& library) {
    if (!method.GetName().EqualsIgnoringCase(name)) return false;
    const CountedString& written = method.GetLibraryName();
    if (written.View().starts_with('"')) return Substring(written, 1, written.Length() - 2).EqualsIgnoringCase(library);
    const ConstantDeclaration* constant = FindConstant(written);
    return constant && constant->GetValue().text.EqualsIgnoringCase(library);
}

MethodTable& CurrentMethodTable() {
    const CompilerContext& context = CurrentCompilerContext();
    if (context.currentRoutine) return *context.currentRoutine;
    return context.CurrentDeclarations();
}

}  // namespace

void ParserDeclareStatement(const Value& name, const Value& library, const Value& alias, const Value& parameters,
                            const Value& returnType) {
    for (const Value& parameter : Members(parameters)) CheckDeclareParameterType(parameter->GetType());
    if (returnType) CheckDeclareParameterType(returnType->GetType());
    if (!library) return;

    CountedString externalName = alias ? alias->GetConstantValue().text : name->GetText();
    CountedString libraryName = library->GetConstantValue().text;

    // Only its library tells such a routine from ours. Without one, a call would bind to whatever has that symbol.
    if (externalName.IsEmpty() || libraryName.IsEmpty()) return;

    MethodTable& table = CurrentMethodTable();
    for (MethodDeclaration* method : table.FindMethods(kDeclareGroupKey, MethodFilter::Plain).value_or(MethodList())) {
        if (!MatchDeclareMethod(*method, externalName, libraryName)) continue;
        method->SetGroupKey(name->GetText());
        method->SetLibraryName(libraryName);
        table.AddMethod(method);
    }
}

Value ParserAliasClause(const Value& word, const Value& string) {
    if (!word->GetText().EqualsIgnoringCase("Alias")) ReportErrorAtCurrentLine(CompileError::Syntax);
    return string;
}

Value ParserDeclareArgument(const Value& name) {
    const ConstantDeclaration* constant = FindConstant(name->GetText());
    if (constant && constant->GetType().Kind() == TypeKind::String) return NewStringConstant(constant->GetValue().text);
    ReportError(CompileError::LibraryNotStringConstant, name->Range());
    return nullptr;
}

Value DeclareParameterType(const Value& name) { return ResolveDeclareType(name, DeclarePosition::Parameter); }

Value DeclareReturnType(const Value& name) { return ResolveDeclareType(name, DeclarePosition::Result); }

}  // namespace qz
