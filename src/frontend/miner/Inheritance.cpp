#include "frontend/miner/Inheritance.h"

#include <algorithm>
#include <ranges>
#include <unordered_set>

namespace qz {
namespace {

using ClassSet = std::unordered_set<const ClassDeclaration*>;

void GiveNextSlot(ClassDeclaration& owner, MethodDeclaration& method) {
    method.slot = method.kind == MethodKind::Virtual ? owner.virtualMethodCount++ : owner.plainMethodCount++;
}

void NumberEvents(ClassDeclaration& declaration, int32_t firstSlot) {
    declaration.eventCount = firstSlot;
    for (MethodDeclaration* event : declaration.Events()) event->slot = declaration.eventCount++;
}

void MinerNumberRootClass(ClassDeclaration& root) {
    root.virtualMethodCount = 0;
    root.plainMethodCount = 0;
    for (MethodDeclaration* method : root.Methods()) GiveNextSlot(root, *method);
    NumberEvents(root, 0);
}

// A copy, since a class that names itself as its superclass adds to the very list that it inherits from.
template <typename Member>
std::vector<Member*> NonPrivate(const DeclarationList<Member>& members) {
    std::vector<Member*> chosen;
    for (Member* member : members) {
        if (!member->IsPrivate()) chosen.push_back(member);
    }
    return chosen;
}

void InheritProperties(ClassDeclaration& subclass, const ClassDeclaration& superclass) {
    for (PropertyDeclaration* property : subclass.Properties()) {
        property->fieldOffset += superclass.instanceSize;
        property->propertyIndex += superclass.propertyCount;
    }
    subclass.instanceSize += superclass.instanceSize;
    subclass.propertyCount += superclass.propertyCount;
    for (PropertyDeclaration* property : NonPrivate(superclass.Properties())) subclass.AddProperty(property);
}

MethodDeclaration* MinerFindMatchingMethod(const ClassDeclaration& subclass, const MethodDeclaration& inherited) {
    MethodList overloads = subclass.FindMethods(inherited.GetGroupKey(), MethodFilter::All).value_or(MethodList());
    auto match = std::ranges::find_if(overloads, [&](const MethodDeclaration* method) {
        return MethodSignaturesMatch(*method, inherited, FirstParameter::Skip);
    });
    return match != overloads.end() ? *match : nullptr;
}

// A private method of the subclass takes no slot of its own, but does override a virtual one that it matches.
void MinerInheritMethods(ClassDeclaration& subclass, const ClassDeclaration& superclass) {
    MethodList own = NonPrivate(subclass.Methods());
    std::unordered_set<const MethodDeclaration*> overriding;

    for (MethodDeclaration* inherited : NonPrivate(superclass.Methods())) {
        MethodDeclaration* match = MinerFindMatchingMethod(subclass, *inherited);
        if (!match) {
            subclass.AddMethod(inherited);
        } else if (inherited->kind == MethodKind::Virtual) {
            match->kind = MethodKind::Virtual;
            match->slot = inherited->slot;
            overriding.insert(match);
        }
    }

    subclass.virtualMethodCount = superclass.virtualMethodCount;
    subclass.plainMethodCount = superclass.plainMethodCount;
    for (MethodDeclaration* method : own) {
        if (!overriding.contains(method)) GiveNextSlot(subclass, *method);
    }
}

void MinerLinkSuperclass(ClassDeclaration& subclass, const ClassDeclaration& superclass) {
    InheritProperties(subclass, superclass);
    NumberEvents(subclass, superclass.eventCount);
    subclass.PrependInterfaceNames(superclass.InterfaceNames());
    MinerInheritMethods(subclass, superclass);
}

// Climbs until a class that has been seen to, and then completes those on the way from the top down.
void LinkChain(ClassDeclaration* current, const DeclarationTable& table, ClassSet& seen) {
    std::vector<ClassDeclaration*> incomplete;

    // The built-in subclasses come with their links.
    for (; current && !current->superclass && seen.insert(current).second; current = current->superclass) {
        CountedString superclassName = current->GetType().ClassName();
        if (superclassName.IsEmpty()) {
            MinerNumberRootClass(*current);
        } else if (ClassDeclaration* superclass = table.FindClass(superclassName)) {
            current->superclass = superclass;
            incomplete.push_back(current);
        }
    }
    for (ClassDeclaration* subclass : incomplete | std::views::reverse) {
        MinerLinkSuperclass(*subclass, *subclass->superclass);
    }
}

// An enclosing table is done first, so each class has its superclass looked for in its own scope and in no other.
void LinkClasses(const DeclarationTable& table, ClassSet& seen) {
    for (ClassDeclaration* declaration : table.Classes()) LinkChain(declaration, table, seen);
    for (const DeclarationTable* module : table.Modules()) LinkClasses(*module, seen);
}

}  // namespace

void MinerResolveSuperclasses(DeclarationTable& table) {
    ClassSet seen;
    LinkClasses(table, seen);
}

}  // namespace qz
