// What the compiler knows of a named thing before it meets its code: constants, parameters, properties and routines,
// whether the script's own, built in or imported from the host.
//
// A routine has two names. Its name is the symbol under which its code is emitted and called, mangled for a routine of
// the script. Its group key is what the script writes, and is shared by all its overloads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/string.h"
#include "core/stringmap.h"
#include "frontend/declarations/DeclarationRef.h"
#include "frontend/declarations/NamedList.h"
#include "frontend/model/ConstantValue.h"
#include "frontend/model/datatypes.h"

namespace qz {

enum class Visibility : uint8_t { Public, Protected, Private };

// A container indexes a declaration by the name that it has when it is added.
class Declaration : public RefCounted {
public:
    const CountedString& GetName() const { return name_; }
    void SetName(const CountedString& name) { name_ = name; }

private:
    CountedString name_;
};

// The type of a routine is that of its result, and the type of a class names its superclass.
class TypedDeclaration : public Declaration {
public:
    const DataType& GetType() const { return type_; }
    void SetType(const DataType& type) { type_ = type; }

private:
    DataType type_;
};

class MemberDeclaration : public TypedDeclaration {
public:
    bool IsPrivate() const { return visibility == Visibility::Private; }

    Visibility visibility = Visibility::Public;
};

class ConstantDeclaration : public MemberDeclaration {
public:
    const ConstantValue& GetValue() const { return value_; }
    void SetValue(const ConstantValue& value) { value_ = value; }

private:
    ConstantValue value_;
};

enum class ParameterDefaultKind : uint8_t {
    None,      // the caller must give an argument
    Optional,  // the default value stands in for an omitted argument
    Implicit,  // the caller never writes an argument, and the default value is always passed
};

class ParameterDeclaration : public TypedDeclaration {
public:
    const ConstantValue& GetDefaultValue() const { return defaultValue_; }
    void SetDefaultValue(const ConstantValue& value) { defaultValue_ = value; }

    bool isAssigns = false;  // counts on the last parameter only
    bool isExtends = false;  // counts on the first parameter only
    ParameterDefaultKind defaultKind = ParameterDefaultKind::None;

private:
    ConstantValue defaultValue_;
};

// A field of a class, or a property of the host's context object.
class PropertyDeclaration : public MemberDeclaration {
public:
    static constexpr int32_t kNotListed = -1;

    // Both count along the superclass chain, inherited fields first. The offset leaves out the object's header.
    int32_t fieldOffset = 0;
    int32_t propertyIndex = kNotListed;
};

class MethodDeclaration;

// Selects overloads by the form of the call.
enum class MethodFilter : uint8_t {
    All,
    Plain,           // F(a)
    Extends,         // a.F()
    Assigns,         // F() = a
    ExtendsAssigns,  // a.F() = b
};

using MethodList = std::vector<MethodDeclaration*>;

// Routines in the order of addition, grouped into overloads. Duplicates are the parser's business.
//
// A table may stand on a base: a table whose routines count as added before its own. The base is shared, with other
// compiles too, so nothing may change it or what it holds.
class MethodTable {
public:
    explicit MethodTable(BucketExponent size = kSmallMap, std::shared_ptr<const MethodTable> base = nullptr);
    virtual ~MethodTable();

    // Files the method under its present group key. One that is added again under another key is found under both.
    void AddMethod(const DeclarationRef<MethodDeclaration>& method);

    // Nothing when no method has the key, which differs from an empty list when none of them passes the filter.
    virtual std::optional<MethodList> FindMethods(const CountedString& groupKey, MethodFilter filter) const;

    // The first method with this code symbol, in this table and its base alone.
    MethodDeclaration* FindMethodByName(const CountedString& name) const;

    // This table's own, without its base's; the group is null when none has the key.
    const DeclarationList<MethodDeclaration>& Methods() const { return methods_.All(); }
    const MethodList* OwnGroup(const CountedString& groupKey) const { return groups_.Find(groupKey); }
    const MethodTable* Base() const { return base_.get(); }

private:
    std::shared_ptr<const MethodTable> base_;
    NamedList<MethodDeclaration, RepeatedName::FirstWins> methods_;
    stringmap<MethodList> groups_;
};

// How a call reaches a routine, and with that what its slot holds.
enum class MethodKind : uint8_t {
    Plain,     // by name; for a member of a class, its number among the plain methods
    Virtual,   // through the object's virtual table; its index there
    Event,     // through the object's event table; its index there
    External,  // through an address that the host gave; that address
};

// The group key of every routine of a Declare statement, until the parser files it again under the script's name.
inline constexpr char kDeclareGroupKey[] = "% declare";

// A routine or an event. As a MethodTable it holds the routines of the Declare statements in its body.
class MethodDeclaration : public MemberDeclaration, public MethodTable {
public:
    const CountedString& GetGroupKey() const { return groupKey_; }
    void SetGroupKey(const CountedString& groupKey) { groupKey_ = groupKey; }

    // The Lib clause of a Declare statement, and empty for every other routine.
    const CountedString& GetLibraryName() const { return libraryName_; }
    void SetLibraryName(const CountedString& libraryName) { libraryName_ = libraryName; }

    // For a method or an event of a class, the first is the object.
    const DeclarationList<ParameterDeclaration>& Parameters() const { return parameters_; }
    void AddParameter(const DeclarationRef<ParameterDeclaration>& parameter) { parameters_.push_back(parameter); }

    void AddLocalConstant(const DeclarationRef<ConstantDeclaration>& constant);
    ConstantDeclaration* FindLocalConstant(const CountedString& name) const { return localConstants_.Find(name); }

    // The one filter other than All that this routine passes.
    MethodFilter CallForm() const;

    MethodKind kind = MethodKind::Plain;
    int32_t slot = 0;

private:
    CountedString groupKey_;
    CountedString libraryName_;
    DeclarationList<ParameterDeclaration> parameters_;
    NamedList<ConstantDeclaration, RepeatedName::FirstWins> localConstants_;
};

// Whether a comparison of signatures leaves out the object, whose class differs between a method and its override.
enum class FirstParameter { Compare, Skip };

// Compares the result types, and the types and the Assigns and Extends flags of the parameters.
bool MethodSignaturesMatch(const MethodDeclaration& a, const MethodDeclaration& b, FirstParameter first);

DeclarationRef<ConstantDeclaration> NewConstantDeclaration();
DeclarationRef<ParameterDeclaration> NewParameterDeclaration(const CountedString& name = {}, const DataType& type = {});
DeclarationRef<PropertyDeclaration> NewPropertyDeclaration();
DeclarationRef<MethodDeclaration> NewMethodDeclaration();

// The same routine, with its own tables, which start empty. It shares the parameters.
DeclarationRef<MethodDeclaration> CopyMethodHeader(const MethodDeclaration& method);

}  // namespace qz
