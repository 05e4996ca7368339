#include "translate/statements/Assignments.h"

#include <optional>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Arrays.h"
#include "translate/expressions/Names.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Assignments";

void EmitWrite(const Value& target, const Value& value, const Value& code) {
    if (target->GetType().IsReference()) {
        EmitPoke(value, target, code);
    } else {
        code->EmitCopy(value, target);
    }
}

// a String:   LockUnlockStrings value, target      an Object:   old = target
//             target = value                                    target = value
//                                                               LockUnlockObjects value, old
void EmitStoreConverted(const Value& target, const Value& value, const Value& code) {
    DataType type = target->GetType();
    switch (type.ValueKind()) {
    case TypeKind::Array: ReportErrorAtCurrentLine(CompileError::ArrayAssignment); break;
    case TypeKind::String: {
        Value old = type.IsReference() ? EmitSetAside(target, code) : target;
        code->EmitIntrinsic(IntrinsicId::LockUnlockStrings, {value, old});
        EmitWrite(target, value, code);
        break;
    }
    case TypeKind::Object: {
        Value old = EmitSetAside(target, code);
        EmitWrite(target, value, code);
        code->EmitIntrinsic(IntrinsicId::LockUnlockObjects, {value, old});
        break;
    }
    default: EmitWrite(target, value, code);
    }
}

Value AssignTarget(const Value& target, const Value& subscripts, const Value& value) {
    Value code = NewCode();
    if (subscripts) {
        EmitArrayElementStore(target, subscripts, value, code);
    } else {
        EmitStore(target, value, code);
    }
    return code;
}

// The field's address is formed before the value runs. A value that can run script code could drop the last reference
// to the object, which is therefore held until the store is done. An element needs no such care, as its array is held.
//
//     <object, and its test for Nil>
//     held = object
//     field = held + offset
//     <value>
//     <store through field>
//     <clear held>
Value AssignField(const Value& checked, const PropertyDeclaration& field, const Value& subscripts, const Value& value) {
    Value code = NewCode();
    Value object = HoistCode(checked, code);
    if (subscripts) {
        EmitArrayElementStore(EmitFieldRead(object, field), subscripts, value, code);
        return code;
    }

    Value valueCode = NewCode();
    Value converted = Convert(value, field.GetType(), valueCode);
    Value held;
    if (CanRunScriptCode(valueCode)) {
        held = DeclareTemporary(object->GetType().ValueType(), "held");
        EmitStore(held, object, code);
    }

    Value address = HoistCode(EmitFieldRead(held ? held : object, field), code);
    code->Append(valueCode);
    EmitStoreConverted(address, converted, code);
    if (held) EmitClear(held, code);
    return code;
}

// An assignment seen as the call of a routine whose last parameter is marked Assigns.
class SetterCall {
public:
    SetterCall(const Value& name, const Value& arguments, const Value& value)
        : name_(name), written_(Members(arguments)) {
        for (const Value& member : Members(value)) written_.push_back(member);
    }

    // The receiver may be null. Null when no routine of the table fits.
    const MethodDeclaration* Resolve(const MethodTable& table, MethodFilter form, const Value& receiver) {
        arguments_ = written_;
        if (receiver) arguments_.insert(arguments_.begin(), receiver);
        return ResolveOverload(table.FindMethods(name_->GetText(), form), arguments_, NameUseMode::Statement, &error_);
    }

    Value Emit(const MethodDeclaration& setter) const { return EmitCall(setter, arguments_); }

    // The last resort: a routine of the module or the program, or else the best reason why nothing could be assigned.
    Value EmitGlobalOrFail(MethodFilter form, const Value& receiver) {
        const MethodDeclaration* setter = Resolve(CurrentCompilerContext().CurrentDeclarations(), form, receiver);
        return setter ? Emit(*setter) : Refuse(error_, name_->Range());
    }

private:
    Value name_;
    ArgumentList written_;
    ArgumentList arguments_;
    CompileError error_ = CompileError::UndeclaredName;
};

// The parser lays out a class's scope and the miner its properties. Only errors in the class can set the two apart,
// and that of a repeated name may be yet to come.
void VerifyFieldLayout(const Value& name, const Value& symbol) {
    const CompilerContext& context = CurrentCompilerContext();
    if (context.errorFound || context.currentClass->CountProperties(name->GetText()) > 1) return;
    const PropertyDeclaration* field = context.currentClass->FindProperty(name->GetText());
    Verify(field && field->fieldOffset == symbol->GetOperand()->owner->offset, kUnit);
}

void CheckAccess(const ClassDeclaration& through, const MemberDeclaration& member, const Value& name) {
    if (!FindClassMember(through, member.visibility)) ReportError(CompileError::MemberInaccessible, name->Range());
}

}  // namespace

void EmitStore(const Value& target, const Value& value, const Value& code) {
    if (!Verify(target && value && target->IsSymbol(), kUnit)) return;
    EmitStoreConverted(target, Convert(value, target->GetType().ValueType(), code), code);
}

// The name means the first of: a local, a field declared above, a setter of the class, a field declared further down,
// a variable of the module or the program, and a setter of the module or the program.
Value TranslateAssignment(const Value& name, const Value& arguments, const Value& value) {
    if (!value) return RequireValue(value);

    auto [symbol, scope] = LookupSymbolWithScope(name);
    if (symbol && scope->Kind() != ScopeKind::Global) {
        if (scope->Kind() == ScopeKind::Class) VerifyFieldLayout(name, symbol);
        return AssignTarget(symbol, arguments, value);
    }

    SetterCall call(name, arguments, value);
    if (const ClassDeclaration* currentClass = CurrentCompilerContext().currentClass) {
        Value self = TranslateSelf();
        if (auto* setter = call.Resolve(*currentClass, MethodFilter::Assigns, self)) return call.Emit(*setter);
        if (auto* field = currentClass->FindProperty(name->GetText())) {
            return AssignField(self, *field, arguments, value);
        }
    }

    if (symbol) return AssignTarget(symbol, arguments, value);
    return call.EmitGlobalOrFail(MethodFilter::Assigns, nullptr);
}

// The name means the first of: a setter of the object's class, a field of that class, and a setter marked Extends.
Value TranslateMemberAssignment(const Value& expression, const Value& name, const Value& arguments,
                                const Value& value) {
    if (!value) return RequireValue(value);

    SetterCall call(name, arguments, value);
    bool isObject = expression && IsObjectValue(expression);
    Value checked = isObject ? EmitNilObjectCheck(expression) : expression;

    if (const ClassDeclaration* objectClass = isObject ? ClassOf(expression->GetType()) : nullptr) {
        if (auto* setter = call.Resolve(*objectClass, MethodFilter::Assigns, checked)) {
            CheckAccess(*objectClass, *setter, name);
            return call.Emit(*setter);
        }
        if (auto* field = objectClass->FindProperty(name->GetText())) {
            CheckAccess(*objectClass, *field, name);
            return AssignField(checked, *field, arguments, value);
        }
    }
    return call.EmitGlobalOrFail(MethodFilter::ExtendsAssigns, checked);
}

}  // namespace qz
