#include "translate/expressions/MemberAccess.h"

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/expressions/ArrayMethods.h"
#include "translate/expressions/Colors.h"
#include "translate/expressions/Names.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

// The search for one member: first among those that the expression's type has, then among the routines that extend it.
// Each step gives null to let the search go on.
class MemberSearch {
public:
    MemberSearch(const Value& expression, const Value& member, const Value& arguments, NameUseMode use)
        : expression_(expression), member_(member), name_(member->GetText()), arguments_(arguments), use_(use) {}

    Value Translate() {
        if (Value value = OwnMember()) return value;
        if (Value call = Extension()) return call;
        return Refuse(error_, member_->Range());
    }

private:
    void Report(CompileError error) const { ReportError(error, member_->Range()); }

    Value OwnMember() {
        if (!expression_) return nullptr;
        if (expression_->IsIdentifier()) return SuperclassMethod();

        switch (expression_->GetType().ValueKind()) {
        case TypeKind::Object: return ObjectMember();
        case TypeKind::Array: return ArrayMethod();
        case TypeKind::Color: return ColorComponent();
        default: return nullptr;
        }
    }

    // A method that the current code may not call is reported, and given all the same.
    const MethodDeclaration* ChooseMethod(const ClassDeclaration& owner, const ArgumentList& arguments) {
        const MethodDeclaration* method =
            ResolveOverload(owner.FindMethods(name_, MethodFilter::Plain), arguments, use_, &error_);
        if (method && !FindClassMember(owner, method->visibility)) Report(CompileError::MemberInaccessible);
        return method;
    }

    // The test for Nil stays with the expression, so it guards an extension too.
    Value ObjectMember() {
        const ClassDeclaration* owner = ClassOf(expression_->GetType());
        expression_ = EmitNilObjectCheck(expression_);
        if (!owner) return nullptr;

        ArgumentList arguments = WithReceiver(expression_, arguments_);
        if (const MethodDeclaration* method = ChooseMethod(*owner, arguments)) return EmitCall(*method, arguments);

        const PropertyDeclaration* field = owner->FindProperty(name_);
        if (!field) return nullptr;
        if (!FindClassMember(*owner, field->visibility)) Report(CompileError::PropertyInaccessible);
        return ValueOrArrayElement(EmitFieldRead(expression_, *field), arguments_);
    }

    Value ArrayMethod() const {
        if (!IsArrayMethodName(name_)) return nullptr;

        int dimensions = expression_->GetType().Dimensions();
        if (dimensions != 1) Report(dimensions > 1 ? CompileError::TooManySubscripts : CompileError::TooFewSubscripts);
        return TranslateArrayMethod(expression_, member_, arguments_);
    }

    Value ColorComponent() const {
        if (!IsColorComponentName(name_)) return nullptr;

        if (arguments_) Report(CompileError::TooManyArguments);
        return TranslateColorComponent(expression_, member_);
    }

    // Super, or the name of any superclass, calls that class's own method on the current object. Nothing else can
    // follow it, so a failure says "undeclared", unless the name had overloads that the call could not tell apart.
    Value SuperclassMethod() {
        if (!context_.currentClass) return nullptr;

        for (const ClassDeclaration* ancestor : context_.currentClass->Ancestors()) {
            if (!ancestor->GetName().EqualsIgnoringCase(expression_->GetText())) continue;

            ArgumentList arguments = WithReceiver(LookupSymbol(NewIdentifier(kSelfName)), arguments_);
            const MethodDeclaration* method = ChooseMethod(*ancestor, arguments);
            if (method) return EmitDirectCallWithResult(*method, arguments);
            bool isAmbiguous = error_ == CompileError::AmbiguousCall;
            return Refuse(isAmbiguous ? error_ : CompileError::UndeclaredName, member_->Range());
        }
        return nullptr;
    }

    Value Extension() {
        std::optional<MethodList> candidates = context_.CurrentDeclarations().FindMethods(name_, MethodFilter::Extends);
        ArgumentList arguments = WithReceiver(expression_, arguments_);
        const MethodDeclaration* routine = ResolveOverload(candidates, arguments, use_, &error_);
        return routine ? EmitCall(*routine, arguments) : nullptr;
    }

    const CompilerContext& context_ = CurrentCompilerContext();
    Value expression_;
    const Value& member_;
    const CountedString name_;
    const Value& arguments_;
    const NameUseMode use_;
    CompileError error_ = CompileError::UndeclaredName;
};

}  // namespace

Value TranslateMemberAccess(const Value& expression, const Value& member, const Value& arguments, NameUseMode use) {
    return MemberSearch(expression, member, arguments, use).Translate();
}

}  // namespace qz
