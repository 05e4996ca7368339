#include "translate/classes/ClassMembers.h"

#include <algorithm>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SymbolUtilities.h"
#include "runtime/Layouts.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Classes";

bool IsLookupRoutine(const MethodDeclaration* method) {
    return method->CallForm() == MethodFilter::Plain && method->GetType().Kind() == TypeKind::Address;
}

// A script may have a method of the same name, but none with this result type.
const MethodDeclaration* FindLookupIn(const MethodTable& table, const CountedString& groupKey) {
    for (const MethodDeclaration* method : table.FindMethods(groupKey, MethodFilter::Plain).value_or(MethodList())) {
        if (IsLookupRoutine(method)) return method;
    }
    return nullptr;
}

// A class's own group is searched in place: every class asks for its own routine and its superclass's.
const MethodDeclaration* FindOwnLookup(const ClassDeclaration& declaration) {
    if (declaration.Base()) return FindLookupIn(declaration, kLookupGroupKey);
    const MethodList* group = declaration.OwnGroup(kLookupGroupKey);
    if (!group) return nullptr;
    auto found = std::ranges::find_if(*group, IsLookupRoutine);
    return found == group->end() ? nullptr : *found;
}

}  // namespace

bool FindClassMember(const ClassDeclaration& through, Visibility visibility) {
    if (visibility == Visibility::Public) return true;
    const ClassDeclaration* current = CurrentCompilerContext().currentClass;
    if (visibility == Visibility::Protected) return IsOrInherits(current, through.GetName());
    return current && current->GetName().EqualsIgnoringCase(through.GetName());
}

// Variant has no members, so its routine is filed beside it under a qualified key.
const MethodDeclaration* FindLookupRoutine(const ClassDeclaration& declaration) {
    if (const MethodDeclaration* own = FindOwnLookup(declaration)) return own;
    return FindLookupIn(*CurrentCompilerContext().declarations,
                        JoinQualifiedName(declaration.GetName(), kLookupGroupKey));
}

Value EmitClassLookupCall(const ClassDeclaration& declaration) {
    const MethodDeclaration* lookup = FindLookupRoutine(declaration);
    return Verify(lookup, kUnit, 982) ? EmitCall(*lookup) : NewCode();
}

Value EmitClassLookupCall(const CountedString& className) {
    const ClassDeclaration* declaration = FindVisibleClass(className);
    return declaration ? EmitClassLookupCall(*declaration) : Refuse(CompileError::UndeclaredName);
}

//          <object>
//          IfNEi object, Nil, present
//          NilObject
// present:
Value EmitNilObjectCheck(const Value& object) {
    if (!Verify(object.Get(), kUnit, 1044)) return NewCode();
    if (!CurrentCompilerContext().pragmas.nilObjectChecking || IsVariantType(object->GetType())) return object;

    Value reading = NewCode();
    Value pointer = ReadValue(object, reading);
    Value code = NewCode(pointer);
    code->Append(reading);
    Operand present = NewLabel();
    code->Emit(IROpcode::IfNEi, pointer, IntegerZero, present);
    code->EmitIntrinsic(IntrinsicId::NilObject);
    code->EmitLabel(present);
    return code;
}

// <object>
// PeekO object, pointer          when the object is reached through a reference
// AddI pointer, offset, address
Value EmitFieldRead(const Value& object, const PropertyDeclaration& field) {
    if (!Verify(object.Get(), kUnit, 1074)) return NewCode();

    Value address = DeclareTemporary(field.GetType().ReferenceTo(), Concatenate("&", field.GetName()));
    Value code = NewCode(address);
    if (object->GetCode()) code->Append(object);

    Value pointer = object;
    if (object->GetType().IsReference()) {
        pointer = DeclareAddress(Concatenate("Peek(", object->GetText(), ")"));
        EmitPeek(object, pointer, code);
    }
    code->Emit(IROpcode::AddI, pointer, IntegerOperand(runtime::kObjectFieldsOffset + field.fieldOffset), address);
    return code;
}

const MethodDeclaration* FindImplementingMethod(const MethodDeclaration& interfaceMethod,
                                                const ClassDeclaration& declaration) {
    MethodList namesakes =
        declaration.FindMethods(interfaceMethod.GetGroupKey(), MethodFilter::All).value_or(MethodList());
    for (const MethodDeclaration* method : namesakes) {
        if (MethodSignaturesMatch(*method, interfaceMethod, FirstParameter::Skip)) return method;
    }
    return nullptr;
}

const MethodDeclaration* FindHandledEvent(const ClassDeclaration& declaration, const CountedString& name) {
    for (const ClassDeclaration* ancestor : declaration.Ancestors()) {
        if (const MethodDeclaration* event = ancestor->FindEvent(name)) return event;
        if (ancestor->FindEventHandler(name)) break;
    }
    return nullptr;
}

void DeclareSelfLocal() {
    const CompilerContext& context = CurrentCompilerContext();
    if (context.currentClass) context.currentScope->Declare(kSelfName, DataType(context.currentClass->GetName()));
}

}  // namespace qz
