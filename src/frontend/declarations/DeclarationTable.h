// The declarations of one scope: the root table of a compile, which has no name, or the table of a Module block.
// Every search but FindMethodByName goes on in the enclosing table.
#pragma once

#include <memory>
#include <utility>

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/declarations/Declarations.h"

namespace qz {

// The root table has a single owner, who may make it with std::make_unique.
class DeclarationTable : public Declaration, public MethodTable {
public:
    // A root table holds the imports before the script adds its own, and is better made this large. So is the base
    // with the built-in routines under it.
    static constexpr BucketExponent kRootSize{8};

    // The classes of `sharedClasses` are found after this table's own, as if declared first in it; many roots may
    // share them, so that each compile need not file them again.
    explicit DeclarationTable(BucketExponent size = kSmallMap, std::shared_ptr<const MethodTable> base = nullptr,
                              std::shared_ptr<const DeclarationTable> sharedClasses = nullptr)
        : MethodTable(size, std::move(base)), sharedClasses_(std::move(sharedClasses)) {}

    // This scope's overloads first, then those of the enclosing one.
    std::optional<MethodList> FindMethods(const CountedString& groupKey, MethodFilter filter) const override;

    const DeclarationList<ConstantDeclaration>& Constants() const { return constants_.All(); }
    void AddConstant(const DeclarationRef<ConstantDeclaration>& constant);
    ConstantDeclaration* FindConstant(const CountedString& name) const;

    // Interfaces are among them. A module's public class is listed in the module and in the enclosing table. The
    // shared classes are not.
    const DeclarationList<ClassDeclaration>& Classes() const { return classes_.All(); }
    void AddClass(const DeclarationRef<ClassDeclaration>& declaration);
    ClassDeclaration* FindClass(const CountedString& name) const;

    const DeclarationList<DeclarationTable>& Modules() const { return modules_.All(); }
    void AddModule(const DeclarationRef<DeclarationTable>& module);
    DeclarationTable* FindModule(const CountedString& name) const;

    // Null for the root table.
    DeclarationTable* parent = nullptr;

private:
    template <typename List>
    auto FindOutwards(List DeclarationTable::*list, const CountedString& name) const;

    NamedList<ConstantDeclaration, RepeatedName::LastWins> constants_;
    NamedList<ClassDeclaration, RepeatedName::LastWins> classes_;
    NamedList<DeclarationTable, RepeatedName::FirstWins> modules_;
    std::shared_ptr<const DeclarationTable> sharedClasses_;
};

DeclarationRef<DeclarationTable> NewDeclarationTable();

}  // namespace qz
