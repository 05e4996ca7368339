/*
 * Keeps routines in tables that are searched by group key or by code symbol, and classifies,
 * compares and copies them. A table asks its base before its own entries, so the base's routines
 * come first in a list of overloads and win a search by symbol. Overloads are narrowed by call
 * form, which is worked out from the parameters' flags at each search and not stored.
 */
#include "frontend/declarations/Declarations.h"

#include <utility>

#include "core/Assertion.h"

namespace qz {
namespace {

constexpr char kUnit[] = "DeclarationTable";

bool ParametersMatch(const ParameterDeclaration& a, const ParameterDeclaration& b) {
    return a.GetType().EqualsExactly(b.GetType()) && a.isAssigns == b.isAssigns && a.isExtends == b.isExtends;
}

}  // namespace

MethodTable::MethodTable(BucketExponent size, std::shared_ptr<const MethodTable> base)
    : base_(std::move(base)), methods_(size), groups_(size) {}
MethodTable::~MethodTable() = default;

void MethodTable::AddMethod(const DeclarationRef<MethodDeclaration>& method) {
    if (!Verify(method.Get(), kUnit, 233)) return;
    // The list takes the count that keeps the method alive; the group below holds a plain pointer
    // and relies on it.
    methods_.Add(method->GetName(), method);
    if (MethodList* group = groups_.Emplace(method->GetGroupKey(), {}).first) group->push_back(method);
}

std::optional<MethodList> MethodTable::FindMethods(const CountedString& groupKey, MethodFilter filter) const {
    std::optional<MethodList> found = base_ ? base_->FindMethods(groupKey, filter) : std::nullopt;
    const MethodList* group = groups_.Find(groupKey);
    if (!group) return found;

    // Made before the filter runs, so a key whose only overload is a.F() gives an empty list under
    // Plain, not nothing.
    if (!found) found.emplace();
    for (MethodDeclaration* method : *group) {
        if (filter == MethodFilter::All || filter == method->CallForm()) found->push_back(method);
    }
    return found;
}

MethodDeclaration* MethodTable::FindMethodByName(const CountedString& name) const {
    MethodDeclaration* inBase = base_ ? base_->FindMethodByName(name) : nullptr;
    return inBase ? inBase : methods_.Find(name);
}

void MethodDeclaration::AddLocalConstant(const DeclarationRef<ConstantDeclaration>& constant) {
    localConstants_.Add(constant->GetName(), constant);
}

MethodFilter MethodDeclaration::CallForm() const {
    if (parameters_.empty()) return MethodFilter::Plain;
    // With a single parameter, front and back are the same one, and both flags on it give
    // ExtendsAssigns.
    bool assigns = parameters_.back()->isAssigns;
    if (parameters_.front()->isExtends) return assigns ? MethodFilter::ExtendsAssigns : MethodFilter::Extends;
    return assigns ? MethodFilter::Assigns : MethodFilter::Plain;
}

bool MethodSignaturesMatch(const MethodDeclaration& a, const MethodDeclaration& b, FirstParameter first) {
    size_t count = a.Parameters().size();
    if (count != b.Parameters().size()) return false;
    // Skip leaves out only the comparison of the first parameters; the counts above still include
    // them. Two empty lists match here even when the loop starts from 1.
    for (size_t i = first == FirstParameter::Skip ? 1 : 0; i < count; ++i) {
        if (!ParametersMatch(*a.Parameters()[i], *b.Parameters()[i])) return false;
    }
    return a.GetType().Equals(b.GetType());
}

DeclarationRef<ConstantDeclaration> NewConstantDeclaration() { return new ConstantDeclaration; }
DeclarationRef<PropertyDeclaration> NewPropertyDeclaration() { return new PropertyDeclaration; }
DeclarationRef<MethodDeclaration> NewMethodDeclaration() { return new MethodDeclaration; }

DeclarationRef<MethodDeclaration> CopyMethodHeader(const MethodDeclaration& method) {
    DeclarationRef<MethodDeclaration> copy = NewMethodDeclaration();
    copy->SetName(method.GetName());
    copy->SetGroupKey(method.GetGroupKey());
    copy->SetLibraryName(method.GetLibraryName());
    copy->SetType(method.GetType());
    copy->visibility = method.visibility;
    copy->kind = method.kind;
    copy->slot = method.slot;
    // Each parameter gains a holder and is not duplicated, so a type or default value set through
    // the copy changes the original too.
    for (const DeclarationRef<ParameterDeclaration>& parameter : method.Parameters()) copy->AddParameter(parameter);
    return copy;
}

DeclarationRef<ParameterDeclaration> NewParameterDeclaration(const CountedString& name, const DataType& type) {
    DeclarationRef<ParameterDeclaration> parameter = new ParameterDeclaration;
    parameter->SetName(name);
    parameter->SetType(type);
    return parameter;
}

}  // namespace qz
