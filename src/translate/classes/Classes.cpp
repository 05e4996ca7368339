// The miner has laid out every class before the parser meets it. What is left is to report what the miner passed over
// in silence, and to put the class's code together.
#include "translate/classes/Classes.h"

#include <vector>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/classes/ClassQueries.h"
#include "translate/classes/ClassRoutines.h"
#include "translate/routines/Functions.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Classes";

// The global in which a lookup routine keeps the record that it has built. No variable of a module can be named so.
constexpr char kRecordName[] = "% class record";

// Making a class's record, and initialising and finalising an object, each recurse through the superclasses, and no
// exception can stop them. This many levels fit into what the stack check keeps in reserve.
constexpr int kMaxAncestors = 500;

// The class's own fields go behind all the inherited ones, those that it cannot see included.
void EnterInheritedFields(const ClassDeclaration& superclass, SymbolTable& scope) {
    for (const PropertyDeclaration* field : superclass.Properties()) {
        if (field->IsPrivate()) continue;
        scope.AddSymbol(field->GetName(), field->GetType(), field->fieldOffset, Release::Never);
    }
    scope.SetFrameSize(superclass.instanceSize);
}

bool HasTooManyAncestors(const ClassDeclaration& declaration) {
    int count = 0;
    for ([[maybe_unused]] const ClassDeclaration* ancestor : declaration.Ancestors()) ++count;
    return count > kMaxAncestors;
}

// It stands in the class's scope for the sake of its qualified name, but lives in the data block.
Value DeclareRecordGlobal(SymbolTable& classScope) {
    SymbolEntry* record = classScope.AddSymbol(kRecordName, TypeKind::Address, 0, Release::WithScope);
    record->scopeKind = ScopeKind::Global;
    return NewSymbolValue(record);
}

// The class fills these entries anew, so that its overrides are reached through the interface too.
void AppendInheritedInterfaces(const ClassDeclaration& declaration, const Value& code) {
    if (!declaration.superclass) return;
    for (const CountedString& name : declaration.superclass->InterfaceNames()) {
        // Interfaces stand at the top level. Any other name has drawn its error in the superclass.
        const ClassDeclaration* inherited = CurrentCompilerContext().declarations->FindClass(name);
        if (!inherited || !inherited->isInterface) continue;
        code->Append(GenerateInterfaceVtable(declaration, *inherited, CurrentLineRange()));
    }
}

}  // namespace

Value BeginClass(const Value& name) {
    CompilerContext& context = CurrentCompilerContext();
    Value scopeNumber = NewIntegerConstant(PushScope(ScopeKind::Class, name->GetText()));
    const ClassDeclaration* declaration = context.currentClass = FindVisibleClass(name->GetText());
    if (!Verify(declaration, kUnit) || !declaration->superclass) return scopeNumber;

    // The fields that a circle hands round include the class's own, which would then be declared twice.
    if (IsOrInherits(declaration->superclass, declaration->GetName())) {
        ReportError(CompileError::CircularInheritance, name->Range());
        return scopeNumber;
    }
    EnterInheritedFields(*declaration->superclass, *context.currentScope);
    if (!context.errorFound && HasTooManyAncestors(*declaration)) {
        ReportError(CompileError::ParserStackOverflow, name->Range());
    }
    return scopeNumber;
}

Value EndClass(const Value& name, const Value& members) {
    CompilerContext& context = CurrentCompilerContext();
    Value code = NewCode();
    if (const ClassDeclaration* declaration = FindVisibleClass(name->GetText()); Verify(declaration, kUnit)) {
        std::vector<Value> fields;
        std::vector<Value> routines;
        for (const Value& member : Members(members)) {
            if (member->GetCode()) (IsStringFunctionCode(member->GetCode()) ? routines : fields).push_back(member);
        }

        Value record = DeclareRecordGlobal(*context.currentScope);
        code->Append(GenerateInitializer(*declaration, fields));
        code->Append(GenerateFinalizer(*declaration));
        AppendInheritedInterfaces(*declaration, code);
        code->Append(GenerateClassLookup(*declaration, record));
        for (const Value& routine : routines) code->Append(routine);
    }
    context.currentClass = nullptr;
    PopScope();
    return code;
}

Value EndInterface(const Value& name) {
    Value code = NewCode();
    if (const ClassDeclaration* declaration = FindVisibleClass(name->GetText()); Verify(declaration, kUnit, 852)) {
        SymbolTable& globals = *CurrentCompilerContext().scopes->First();
        SymbolEntry* record = globals.Declare(JoinQualifiedName(name->GetText(), kRecordName), TypeKind::Address);
        code->Append(GenerateClassLookup(*declaration, NewSymbolValue(record)));
    }
    PopScope();
    return code;
}

void TranslateInherits(const Value& name) {
    const ClassDeclaration* declaration = CurrentCompilerContext().currentClass;
    if (!Verify(declaration, kUnit)) return;
    if (!name->GetText().EqualsIgnoringCase(declaration->GetType().ClassName())) {
        ReportErrorAtCurrentLine(CompileError::SecondSuperclass);
    }

    // A module's class can be named outside the module, but not inherited there: the miner has left the link empty.
    const ClassDeclaration* named = FindVisibleClass(name->GetText());
    if (named && named->isInterface) {
        ReportErrorAtCurrentLine(CompileError::InheritsInterface);
    } else if (!named || !declaration->superclass) {
        ReportErrorAtCurrentLine(CompileError::UndeclaredName);
    }
}

Value TranslateImplements(const Value& name) {
    const ClassDeclaration* declaration = CurrentCompilerContext().currentClass;
    if (!Verify(declaration, kUnit)) return nullptr;

    const ClassDeclaration* named = FindVisibleClass(name->GetText());
    if (named && named->isInterface) return GenerateInterfaceVtable(*declaration, *named, name->Range());
    ReportError(named ? CompileError::NotAnInterface : CompileError::UndeclaredName, name->Range());
    return nullptr;
}

// A class that handles an event frees its name, and so may pass the event on to its own subclasses.
void DeclareEvent(const Value& name) {
    const ClassDeclaration* declaration = CurrentCompilerContext().currentClass;
    if (!Verify(declaration, kUnit, 896)) return;

    int count = 0;
    for (const ClassDeclaration* owner : declaration->Chain()) {
        count += owner->CountEvents(name->GetText());
        if (owner->FindEventHandler(name->GetText())) break;
    }
    if (count > 1) ReportError(CompileError::NameOfEvent, name->Range());
}

}  // namespace qz
