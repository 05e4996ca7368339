#include "engine/QzScriptIntrinsics.h"

#include <vector>

#include "frontend/model/NameMangler.h"
#include "runtime/Layouts.h"

namespace qz {
namespace {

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
        CountedString name = Concatenate("Parameter", IntegerToString(method->Parameters().size() + 1));
        method->AddParameter(NewParameterDeclaration(name, type));
    }
    return method;
}

using MethodRefs = std::vector<DeclarationRef<MethodDeclaration>>;

MethodRefs DeclareFunctions() {
    using enum TypeKind;
    const DataType anyArray = Array;
    return {
        MakeIntrinsicDeclaration("Input", "Input", String, {String}),
        MakeIntrinsicDeclaration("Print", "Print", None, {String}),
        MakeIntrinsicDeclaration("RuntimeUbound", "Ubound", Integer, {anyArray}),
        MakeIntrinsicDeclaration("RuntimeUbound2Param", "Ubound", Integer, {anyArray, Integer}),
        MakeIntrinsicDeclaration("VarType", "VarType", Integer, {DataType(kVariantClassName)}),
    };
}

// The class has no members, so `IsNull(v)` compiles and `v.IsNull` does not. Even its lookup lies in the table.
MethodRefs DeclareVariantFunctions() {
    using enum TypeKind;
    const DataType variant(kVariantClassName);
    CountedString lookupKey = JoinQualifiedName(kVariantClassName, kLookupGroupKey);
    return {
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
    };
}

void AddAll(DeclarationTable& table, const MethodRefs& methods) {
    for (const DeclarationRef<MethodDeclaration>& method : methods) table.AddMethod(method);
}

DeclarationRef<ClassDeclaration> DeclareRootClass(const CountedString& name) {
    DeclarationRef<ClassDeclaration> declaration = NewClassDeclaration();
    declaration->SetName(name);
    declaration->SetType(TypeKind::Object);
    return declaration;
}

DeclarationRef<ClassDeclaration> DeclareVariantClass() {
    DeclarationRef<ClassDeclaration> variant = DeclareRootClass(kVariantClassName);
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
    subclass->SetType(DataType(superclass.GetName()));
    subclass->superclass = &superclass;
    subclass->instanceSize = superclass.instanceSize;
    return subclass;
}

}  // namespace

std::unique_ptr<DeclarationTable> DeclareScriptIntrinsics() {
    // A compile only reads the declarations of these routines, so one set serves every compile in the process. The
    // classes are made afresh, since linking the script's classes numbers the methods of the built-in ones.
    static const MethodRefs functions = DeclareFunctions();
    static const MethodRefs variantFunctions = DeclareVariantFunctions();

    auto table = std::make_unique<DeclarationTable>(DeclarationTable::kRootSize);
    AddAll(*table, functions);
    table->AddClass(DeclareVariantClass());
    AddAll(*table, variantFunctions);

    DeclarationRef<ClassDeclaration> root = DeclareExceptionClass(kRuntimeExceptionClassName);
    table->AddClass(root);
    for (const char* name : kExceptionSubclasses) table->AddClass(DeclareExceptionSubclass(*root, name));
    return table;
}

}  // namespace qz
