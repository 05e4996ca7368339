/*
 * Builds the declarations of the built-in routines and classes on first request and keeps them for
 * the rest of the process. A routine carries two names: the one that binds it to the run-time
 * library, and the group key under which a script finds it. Free-standing routines go into one
 * flat list, while an exception class holds its lookup routine as a method. Both lists are filled
 * inside the initializer of a local static, so callers get a finished list.
 */
#include "engine/QzScriptIntrinsics.h"

#include <vector>

#include "frontend/model/NameMangler.h"
#include "runtime/Layouts.h"

namespace qz {
namespace {

// A name here also determines a routine: `NilObjectException` is bound to
// `NilObjectExceptionLookup`, so a name added to the list needs such a routine in the run-time
// library.
constexpr const char* kExceptionSubclasses[] = {
    "OutOfMemoryException",  "NilObjectException",   "IllegalCastException",
    "TypeMismatchException", "OutOfBoundsException", "StackOverflowException",
};

DeclarationRef<MethodDeclaration> MakeIntrinsicDeclaration(const CountedString& routine,
                                                           const CountedString& scriptName, const DataType& result,
                                                           std::initializer_list<DataType> parameters = {}) {
    DeclarationRef<MethodDeclaration> method = NewMethodDeclaration();
    method->SetName(routine);
    method->SetGroupKey(scriptName);
    method->SetType(result);
    for (const DataType& type : parameters) {
        // The size is taken before the parameter is added, so numbering starts at 1: `Equals` gets
        // Parameter1 and Parameter2.
        CountedString name = Concatenate("Parameter", IntegerToString(method->Parameters().size() + 1));
        method->AddParameter(NewParameterDeclaration(name, type));
    }
    return method;
}

using MethodRefs = std::vector<DeclarationRef<MethodDeclaration>>;

// The two `Ubound` entries share a script name and differ in their parameters: an array alone
// belongs to RuntimeUbound, an array and an Integer to RuntimeUbound2Param. The routine `VarType`
// is declared again as `Type` among the Variant functions.
void DeclareFunctions(MethodRefs& routines) {
    using enum TypeKind;
    const DataType anyArray = Array;
    routines.insert(routines.end(),
                    {
                        MakeIntrinsicDeclaration("Input", "Input", String, {String}),
                        MakeIntrinsicDeclaration("Print", "Print", None, {String}),
                        MakeIntrinsicDeclaration("RuntimeUbound", "Ubound", Integer, {anyArray}),
                        MakeIntrinsicDeclaration("RuntimeUbound2Param", "Ubound", Integer, {anyArray, Integer}),
                        MakeIntrinsicDeclaration("VarType", "VarType", Integer, {DataType(kVariantClassName)}),
                    });
}

// The class has no members, so `IsNull(v)` compiles and `v.IsNull` does not. Even its lookup lies in the table.
void DeclareVariantFunctions(MethodRefs& routines) {
    using enum TypeKind;
    const DataType variant(kVariantClassName);
    // The class name is part of the key because this lookup stands in the flat list, not in a
    // class that would tell whose it is.
    CountedString lookupKey = JoinQualifiedName(kVariantClassName, kLookupGroupKey);
    routines.insert(routines.end(),
                    {
                        MakeIntrinsicDeclaration("VariantClassLookup", lookupKey, Address),
                        MakeIntrinsicDeclaration("VarType", "Type", Integer, {variant}),
                        MakeIntrinsicDeclaration("IsNumeric", "IsNumeric", Boolean, {variant}),
                        MakeIntrinsicDeclaration("IsNull", "IsNull", Boolean, {variant}),
                        MakeIntrinsicDeclaration("VariantHash", "Hash", Integer, {variant}),
                        MakeIntrinsicDeclaration("VariantEqual", "Equals", Boolean, {variant, variant}),
                        MakeIntrinsicDeclaration("variantToInt", "IntegerValue", Integer, {variant}),
                        MakeIntrinsicDeclaration("variantToColor", "ColorValue", Color, {variant}),
                        MakeIntrinsicDeclaration("variantToDouble", "DoubleValue", Double, {variant}),
                        MakeIntrinsicDeclaration("variantToObject", "ObjectValue", Object, {variant}),
                        MakeIntrinsicDeclaration("variantToString", "StringValue", String, {variant}),
                        MakeIntrinsicDeclaration("variantToBoolean", "BooleanValue", Boolean, {variant}),
                    });
}

DeclarationRef<ClassDeclaration> DeclareRootClass(const CountedString& name) {
    DeclarationRef<ClassDeclaration> declaration = NewClassDeclaration();
    declaration->SetName(name);
    declaration->SetType(TypeKind::Object);
    return declaration;
}

DeclarationRef<ClassDeclaration> DeclareVariantClass() {
    DeclarationRef<ClassDeclaration> variant = DeclareRootClass(kVariantClassName);
    // Taken from the run-time library's own struct, so that the declared size follows when its
    // layout changes.
    variant->instanceSize = sizeof(runtime::VariantValue);
    return variant;
}

// The run-time library gives the class's record through a routine of the class's name and "Lookup".
DeclarationRef<ClassDeclaration> DeclareExceptionClass(const CountedString& name) {
    DeclarationRef<ClassDeclaration> exception = DeclareRootClass(name);
    exception->AddMethod(MakeIntrinsicDeclaration(Concatenate(name, "Lookup"), kLookupGroupKey, TypeKind::Address));
    return exception;
}

DeclarationRef<ClassDeclaration> DeclareExceptionSubclass(ClassDeclaration& superclass, const CountedString& name) {
    DeclarationRef<ClassDeclaration> subclass = DeclareExceptionClass(name);
    // Replaces the Object type that DeclareRootClass gave; a subclass's type names its superclass.
    subclass->SetType(DataType(superclass.GetName()));
    subclass->superclass = &superclass;
    // Copied as it stands now, so the superclass must have its final size before its subclasses
    // are declared. A subclass adds no room of its own.
    subclass->instanceSize = superclass.instanceSize;
    return subclass;
}

}  // namespace

const std::vector<DeclarationRef<MethodDeclaration>>& IntrinsicRoutines() {
    static const MethodRefs routines = [] {
        MethodRefs made;
        DeclareFunctions(made);
        DeclareVariantFunctions(made);
        return made;
    }();
    return routines;
}

const std::vector<DeclarationRef<ClassDeclaration>>& IntrinsicClasses() {
    static const std::vector<DeclarationRef<ClassDeclaration>> classes = [] {
        std::vector<DeclarationRef<ClassDeclaration>> made = {DeclareVariantClass()};
        DeclarationRef<ClassDeclaration> root = DeclareExceptionClass(kRuntimeExceptionClassName);
        // The root goes in ahead of the classes that refer to it. The list comes to eight:
        // Variant, the root exception and its six subclasses.
        made.push_back(root);
        for (const char* name : kExceptionSubclasses) made.push_back(DeclareExceptionSubclass(*root, name));
        return made;
    }();
    return classes;
}

}  // namespace qz
