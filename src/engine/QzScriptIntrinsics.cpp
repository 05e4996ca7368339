#include "engine/QzScriptIntrinsics.h"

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

void DeclareFunctions(DeclarationTable& table) {
    using enum TypeKind;
    const DataType anyArray = Array;
    table.AddMethod(MakeIntrinsicDeclaration("Input", "Input", String, {String}));
    table.AddMethod(MakeIntrinsicDeclaration("Print", "Print", None, {String}));
    table.AddMethod(MakeIntrinsicDeclaration("RuntimeUbound", "Ubound", Integer, {anyArray}));
    table.AddMethod(MakeIntrinsicDeclaration("RuntimeUbound2Param", "Ubound", Integer, {anyArray, Integer}));
    table.AddMethod(MakeIntrinsicDeclaration("VarType", "VarType", Integer, {DataType(kVariantClassName)}));
}

// The class has no members, so `IsNull(v)` compiles and `v.IsNull` does not. Even its lookup lies in the table.
void DeclareVariantFunctions(DeclarationTable& table) {
    using enum TypeKind;
    const DataType variant(kVariantClassName);
    CountedString lookupKey = JoinQualifiedName(kVariantClassName, kLookupGroupKey);
    table.AddMethod(MakeIntrinsicDeclaration("VariantClassLookup", lookupKey, Address));
    table.AddMethod(MakeIntrinsicDeclaration("VarType", "Type", Integer, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("IsNumeric", "IsNumeric", Boolean, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("IsNull", "IsNull", Boolean, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("VariantHash", "Hash", Integer, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("VariantEqual", "Equals", Boolean, {variant, variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToInt", "IntegerValue", Integer, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToColor", "ColorValue", Color, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToDouble", "DoubleValue", Double, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToObject", "ObjectValue", Object, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToString", "StringValue", String, {variant}));
    table.AddMethod(MakeIntrinsicDeclaration("variantToBoolean", "BooleanValue", Boolean, {variant}));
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
    auto table = std::make_unique<DeclarationTable>();
    DeclareFunctions(*table);
    table->AddClass(DeclareVariantClass());
    DeclareVariantFunctions(*table);

    DeclarationRef<ClassDeclaration> root = DeclareExceptionClass(kRuntimeExceptionClassName);
    table->AddClass(root);
    for (const char* name : kExceptionSubclasses) table->AddClass(DeclareExceptionSubclass(*root, name));
    return table;
}

}  // namespace qz
