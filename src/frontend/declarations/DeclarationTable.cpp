/*
 * Files the constants, classes and modules of one scope by name, and answers searches from that
 * scope outwards along the parent links. For these three the nearest scope that has the name wins,
 * while the overloads of a routine are gathered from every scope up to the root. Adding touches
 * this table alone.
 */
#include "frontend/declarations/DeclarationTable.h"

namespace qz {

template <typename List>
auto DeclarationTable::FindOutwards(List DeclarationTable::*list, const CountedString& name) const {
    auto* found = (this->*list).Find(name);
    for (const DeclarationTable* table = parent; table && !found; table = table->parent) {
        found = (table->*list).Find(name);
    }
    return found;
}

std::optional<MethodList> DeclarationTable::FindMethods(const CountedString& groupKey, MethodFilter filter) const {
    std::optional<MethodList> own = MethodTable::FindMethods(groupKey, filter);
    if (!parent) return own;

    std::optional<MethodList> outer = parent->FindMethods(groupKey, filter);
    // A key unknown here passes on the outer answer as it is, be that nothing or an empty list.
    // Otherwise the scopes add up: one overload here and two outside give three, this scope's
    // first.
    if (!own) return outer;
    if (outer) own->insert(own->end(), outer->begin(), outer->end());
    return own;
}

void DeclarationTable::AddConstant(const DeclarationRef<ConstantDeclaration>& constant) {
    constants_.Add(constant->GetName(), constant);
}

void DeclarationTable::AddClass(const DeclarationRef<ClassDeclaration>& declaration) {
    classes_.Add(declaration->GetName(), declaration);
}

void DeclarationTable::AddModule(const DeclarationRef<DeclarationTable>& module) {
    modules_.Add(module->GetName(), module);
}

ConstantDeclaration* DeclarationTable::FindConstant(const CountedString& name) const {
    return FindOutwards(&DeclarationTable::constants_, name);
}

// A class that the script declares hides a shared one of its name, as the last of two declarations would.
ClassDeclaration* DeclarationTable::FindClass(const CountedString& name) const {
    for (const DeclarationTable* table = this; table; table = table->parent) {
        if (ClassDeclaration* found = table->classes_.Find(name)) return found;
        // The shared classes come before the parent's, so a hit among them ends the walk.
        if (table->sharedClasses_) {
            if (ClassDeclaration* found = table->sharedClasses_->FindClass(name)) return found;
        }
    }
    return nullptr;
}

DeclarationTable* DeclarationTable::FindModule(const CountedString& name) const {
    return FindOutwards(&DeclarationTable::modules_, name);
}

DeclarationRef<DeclarationTable> NewDeclarationTable() { return new DeclarationTable; }

}  // namespace qz
