#include "translate/expressions/Names.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/classes/ClassMembers.h"
#include "translate/expressions/Arrays.h"
#include "translate/expressions/Objects.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

// The search for one name, from the innermost meaning outwards. Each step gives null to let the search go on, and may
// leave a better reason for the case that all of them fail.
class NameSearch {
public:
    NameSearch(const Value& identifier, const Value& arguments, NameUseMode use)
        : identifier_(identifier), name_(identifier->GetText()), arguments_(arguments), use_(use) {}

    Value Translate() {
        FindVariable();
        if (Value value = InRoutine()) return value;
        if (Value value = InClass()) return value;
        if (Value value = InProgram()) return value;
        return Refuse(error_, identifier_->Range());
    }

private:
    // A variable is no statement, and only an array takes subscripts. Either way a routine of that name may be meant.
    void FindVariable() {
        if (use_ == NameUseMode::Statement) return;
        variable_ = LookupSymbolWithScope(identifier_);
        if (!variable_.symbol || Accepts(variable_.symbol->GetType())) return;

        variable_.symbol = nullptr;
        error_ = CompileError::NotAnArray;
    }

    bool Accepts(const DataType& variableType) const {
        return !arguments_ || variableType.ValueKind() == TypeKind::Array;
    }

    bool IsDeclaredIn(ScopeKind kind) const { return variable_.scope && variable_.scope->Kind() == kind; }

    Value VariableOf(ScopeKind kind) const {
        return variable_.symbol && IsDeclaredIn(kind) ? ValueOrArrayElement(variable_.symbol, arguments_) : nullptr;
    }

    Value Constant(const ConstantDeclaration* constant) const {
        if (!constant || arguments_ || use_ != NameUseMode::Value) return nullptr;
        return NewConstant(constant->GetValue(), constant->GetType(), identifier_->Range());
    }

    Value Call(const std::optional<MethodList>& candidates, const ArgumentList& arguments) {
        const MethodDeclaration* routine = ResolveOverload(candidates, arguments, use_, &error_);
        return routine ? EmitCall(*routine, arguments) : nullptr;
    }

    Value InRoutine() {
        const MethodDeclaration* routine = context_.currentRoutine;
        if (!routine) return nullptr;
        if (Value variable = VariableOf(ScopeKind::Routine)) return variable;
        if (Value constant = Constant(routine->FindLocalConstant(name_))) return constant;

        std::optional<MethodList> declared = routine->FindMethods(name_, MethodFilter::Plain);
        if (!declared || declared->empty()) return nullptr;
        Value call = Call(declared, Members(arguments_));
        if (!call) error_ = CompileError::ArgumentMismatch;
        return call;
    }

    Value InClass() {
        const ClassDeclaration* current = context_.currentClass;
        if (!current) return nullptr;
        if (Value variable = VariableOf(ScopeKind::Class)) return variable;
        if (Value field = Field(current->FindProperty(name_))) return field;

        MethodList candidates = current->FindMethods(name_, MethodFilter::Plain).value_or(MethodList());
        if (MethodDeclaration* event = current->FindEvent(name_)) candidates.push_back(event);
        if (candidates.empty()) return nullptr;
        return Call(candidates, WithReceiver(TranslateSelf(), arguments_));
    }

    // A field that is declared below the method has no symbol yet, and is read as "Self.name". A local hides it even
    // when the local cannot take the subscripts, as it hides a field above.
    Value Field(const PropertyDeclaration* field) {
        if (!field || !Accepts(field->GetType()) || IsDeclaredIn(ScopeKind::Routine)) return nullptr;
        if (use_ != NameUseMode::Statement) {
            return ValueOrArrayElement(EmitFieldRead(TranslateSelf(), *field), arguments_);
        }
        if (!arguments_) error_ = CompileError::PropertyAsStatement;
        return nullptr;
    }

    Value InProgram() {
        const DeclarationTable& table = context_.CurrentDeclarations();
        if (Value variable = VariableOf(ScopeKind::Global)) return variable;
        if (Value constant = Constant(table.FindConstant(name_))) return constant;
        if (Value call = Call(table.FindMethods(name_, MethodFilter::Plain), Members(arguments_))) return call;

        const ClassDeclaration* named = table.FindClass(name_);
        if (!named) return nullptr;
        return arguments_ ? Cast(*named) : Qualifier(*named);
    }

    Value Cast(const ClassDeclaration& target) const {
        if (use_ == NameUseMode::Statement) ReportError(CompileError::ResultUnused, identifier_->Range());
        return TranslateCast(target, arguments_);
    }

    Value Qualifier(const ClassDeclaration& named) {
        for (const ClassDeclaration* candidate : SuperclassChain(context_.currentClass)) {
            if (candidate != &named) continue;
            if (use_ != NameUseMode::Statement) return identifier_;
            error_ = CompileError::ResultUnused;
        }
        return nullptr;
    }

    const CompilerContext& context_ = CurrentCompilerContext();
    const Value& identifier_;
    const CountedString name_;
    const Value& arguments_;
    const NameUseMode use_;
    CompileError error_ = CompileError::UndeclaredName;
    ScopedSymbol variable_;  // has a scope but no symbol when the nearest variable does not fit
};

Value FindSelf(CompileError outsideMethod) {
    Value identifier = NewIdentifier(kSelfName);
    if (Value self = LookupSymbol(identifier)) return self;
    ReportErrorAtCurrentLine(outsideMethod);
    return identifier;
}

}  // namespace

Value TranslateIdentifier(const Value& identifier, const Value& arguments, NameUseMode use) {
    return NameSearch(identifier, arguments, use).Translate();
}

Value ValueOrArrayElement(const Value& value, const Value& subscripts) {
    return subscripts ? TranslateArrayElement(value, subscripts) : value;
}

Value TranslateSelf() { return FindSelf(CompileError::SelfOutsideMethod); }

Value TranslateMe() {
    Value parameter = LookupSymbol(NewIdentifier(kMeName));
    return parameter ? parameter : FindSelf(CompileError::MeOutsideMethod);
}

Value TranslateSuper() {
    const ClassDeclaration* current = CurrentCompilerContext().currentClass;
    if (current && current->superclass) return NewIdentifier(current->superclass->GetName());
    ReportErrorAtCurrentLine(current ? CompileError::NoSuperclass : CompileError::SuperOutsideClass);
    return nullptr;
}

Value TranslateClassReference(const Value& className) { return EmitClassLookupCall(className->GetText()); }

}  // namespace qz
