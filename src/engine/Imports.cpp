// Numbers, colours and strings mean the same to a script and to its host. Objects and arrays do not: each side has its
// own, and neither may ever receive the other's.
#include "engine/Imports.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/QzScriptIntrinsics.h"
#include "frontend/miner/Miner.h"

namespace qz {
namespace {

// The class of every object that a host routine takes. No script can spell it, so Nil is the only argument that fits.
constexpr char kHostObjectClassName[] = "% host object";

int32_t AsWord(const void* address) { return reinterpret_cast<intptr_t>(address); }

bool CanCross(TypeKind kind) {
    return kind != TypeKind::Object && kind != TypeKind::Array && kind != TypeKind::Address;
}

bool IsObjectByValue(const ParameterDeclaration* parameter) { return parameter->GetType().Kind() == TypeKind::Object; }

bool IsUsable(const MethodDeclaration& method, ImportKind kind) {
    const auto& parameters = method.Parameters();
    if (kind == ImportKind::ContextMethod && (parameters.empty() || !IsObjectByValue(parameters.front()))) return false;
    return CanCross(method.GetType().Kind()) && std::ranges::all_of(parameters, [](ParameterDeclaration* parameter) {
               return IsObjectByValue(parameter) || CanCross(parameter->GetType().ValueKind());
           });
}

// The script never writes this argument; the call supplies it.
void MakeImplicit(ParameterDeclaration& parameter, const CountedString& name, int32_t value) {
    parameter.SetName(name);
    parameter.SetType(TypeKind::Integer);
    parameter.defaultKind = ParameterDefaultKind::Implicit;
    parameter.SetDefaultValue(ConstantValue::OfInteger(value));
}

DeclarationRef<MethodDeclaration> MakeExternal(DeclarationRef<MethodDeclaration> method, void* address) {
    if (!method) return nullptr;
    method->kind = MethodKind::External;
    method->slot = AsWord(address);
    return method;
}

DeclarationRef<MethodDeclaration> ParseImport(const FunctionImport& import, host::HostObject* context) {
    DeclarationRef<MethodDeclaration> method = ParseMethodDeclaration(import.declaration);
    if (!method || !IsUsable(*method, import.kind)) return nullptr;

    if (import.kind == ImportKind::ContextMethod) MakeImplicit(*method->Parameters().front(), "self", AsWord(context));
    for (ParameterDeclaration* parameter : method->Parameters()) {
        if (IsObjectByValue(parameter)) parameter->SetType(DataType(kHostObjectClassName));
    }
    return MakeExternal(method, import.function);
}

struct RecalledBuiltIn {
    CountedString declaration;
    DeclarationRef<MethodDeclaration> declared;
};

bool IsRecalled(const RecalledBuiltIn& recalled, const FunctionImport& import) {
    return recalled.declared && recalled.declared->slot == AsWord(import.function) &&
           recalled.declaration.View() == import.declaration.View();
}

// A function given as a built-in is mostly the same for every script, and longer than many a script, so a process
// parses each only once, and an engine looks each up only once. Every compile shares the declaration, which it only
// reads. Engines give such functions in the same order, so the one that the last engine had at the same place is found
// by comparing two texts, which costs less than hashing one.
DeclarationRef<MethodDeclaration> RecallBuiltIn(FunctionImport& import, size_t place) {
    if (import.declared) return import.declared;

    static std::vector<RecalledBuiltIn> byPlace;
    if (place < byPlace.size() && IsRecalled(byPlace[place], import)) return import.declared = byPlace[place].declared;

    static CaseSensitiveStringMap<DeclarationRef<MethodDeclaration>> parsed;
    const auto* known = parsed.Find(import.declaration);
    if (known && (*known)->slot == AsWord(import.function)) {
        import.declared = *known;
    } else {
        import.declared = ParseImport(import, nullptr);
        if (import.declared) parsed.Insert(import.declaration, import.declared);
    }
    if (!import.declared) return nullptr;
    if (place >= byPlace.size()) byPlace.resize(place + 1);
    byPlace[place] = {import.declaration, import.declared};
    return import.declared;
}

// A built-in of the list has the same declaration in every engine, and the same address under the same host, so its
// place in the list finds the one that a process parsed, with no text to compare.
DeclarationRef<MethodDeclaration> RecallListedBuiltIn(size_t place, void* function) {
    if (!function) return nullptr;
    static std::vector<DeclarationRef<MethodDeclaration>> byPlace(std::size(kBuiltins));
    DeclarationRef<MethodDeclaration>& known = byPlace[place];
    if (known && known->slot == AsWord(function)) return known;
    known = ParseImport({function, kBuiltins[place].declaration, ImportKind::Function, nullptr}, nullptr);
    return known;
}

DeclarationRef<MethodDeclaration> RecallMember(FunctionImport& import, host::HostObject* context) {
    if (!import.declared) import.declared = ParseImport(import, context);
    return import.declared;
}

void DeclareFunction(FunctionImport& import, size_t place, host::HostObject* context, DeclarationTable& table) {
    DeclarationRef<MethodDeclaration> method =
        import.kind == ImportKind::Function ? RecallBuiltIn(import, place) : RecallMember(import, context);
    if (method) table.AddMethod(method);
}

// Name As Type  becomes  Function Name(self, param) As Type
//                and     Sub Name(self, param, Assigns value As Type)
void ParseProperty(PropertyImport& import, host::HostObject* context) {
    DeclarationRef<PropertyDeclaration> property = ParsePropertyDeclaration(import.declaration);
    if (!property || !CanCross(property->GetType().Kind())) return;

    DeclarationRef<ParameterDeclaration> self = NewParameterDeclaration();
    DeclarationRef<ParameterDeclaration> param = NewParameterDeclaration();
    MakeImplicit(*self, "self", AsWord(context));
    MakeImplicit(*param, "param", import.param);

    auto newAccessor = [&] {
        DeclarationRef<MethodDeclaration> accessor = NewMethodDeclaration();
        accessor->SetName(property->GetName());
        accessor->SetGroupKey(property->GetName());
        accessor->AddParameter(self);
        accessor->AddParameter(param);
        return accessor;
    };

    if (import.getter) {
        DeclarationRef<MethodDeclaration> getter = newAccessor();
        getter->SetType(property->GetType());
        import.getterDeclared = MakeExternal(getter, import.getter);
    }
    if (import.setter) {
        DeclarationRef<MethodDeclaration> setter = newAccessor();
        setter->AddParameter(NewParameterDeclaration("value", property->GetType()));
        setter->Parameters().back()->isAssigns = true;
        import.setterDeclared = MakeExternal(setter, import.setter);
    }
}

// Memory that runs out half way leaves the property to be parsed again whole.
void DeclareProperty(PropertyImport& import, host::HostObject* context, DeclarationTable& table) {
    if (!import.declared) {
        import.getterDeclared = nullptr;
        import.setterDeclared = nullptr;
        ParseProperty(import, context);
        import.declared = true;
    }
    if (import.getterDeclared) table.AddMethod(import.getterDeclared);
    if (import.setterDeclared) table.AddMethod(import.setterDeclared);
}

// The functions ahead of the first member of the context, so that the routines keep the order of the imports.
std::span<FunctionImport> SharedFunctions(Imports& imports) {
    auto isMember = [](const FunctionImport& import) { return import.kind != ImportKind::Function; };
    return {imports.functions.begin(), std::ranges::find_if(imports.functions, isMember)};
}

std::shared_ptr<const MethodTable> SharedRoutines(const BuiltinAddresses& builtins,
                                                  std::span<FunctionImport> functions) {
    // Most engines have the host's built-ins and nothing else that is shared, and those the last such engine had. The
    // addresses alone tell, where a look at each declaration would read one record after another from cold memory.
    static BuiltinAddresses lastBuiltins;
    static std::shared_ptr<const MethodTable> lastOfBuiltins;
    if (functions.empty() && lastOfBuiltins && builtins == lastBuiltins) return lastOfBuiltins;

    std::vector<MethodDeclaration*> routines;
    for (const DeclarationRef<MethodDeclaration>& routine : IntrinsicRoutines()) routines.push_back(routine.Get());
    for (size_t place = 0; place < builtins.size(); ++place) {
        if (MethodDeclaration* routine = RecallListedBuiltIn(place, builtins[place]).Get()) routines.push_back(routine);
    }
    for (size_t place = 0; place < functions.size(); ++place) {
        if (MethodDeclaration* routine = RecallBuiltIn(functions[place], place).Get()) routines.push_back(routine);
    }

    // A process mostly compiles with one set of imports. The table holds the routines, so no other can have their
    // addresses while it is kept.
    static std::vector<MethodDeclaration*> lastRoutines;
    static std::shared_ptr<const MethodTable> last;
    if (!last || routines != lastRoutines) {
        auto table = std::make_shared<MethodTable>(DeclarationTable::kRootSize);
        for (MethodDeclaration* routine : routines) table->AddMethod(routine);
        lastRoutines = std::move(routines);
        last = std::move(table);
    }
    if (functions.empty()) {
        lastBuiltins = builtins;
        lastOfBuiltins = last;
    }
    return last;
}

// The built-in classes are the same for every compile, so they are filed once for the process.
std::shared_ptr<const DeclarationTable> SharedClasses() {
    static const std::shared_ptr<const DeclarationTable> classes = [] {
        auto table = std::make_shared<DeclarationTable>();
        for (const DeclarationRef<ClassDeclaration>& declaration : IntrinsicClasses()) table->AddClass(declaration);
        return table;
    }();
    return classes;
}

}  // namespace

std::unique_ptr<DeclarationTable> DeclareScriptRoot(Imports& imports) {
    std::span<FunctionImport> shared = SharedFunctions(imports);
    if (!imports.sharedRoutines) imports.sharedRoutines = SharedRoutines(imports.builtins, shared);
    auto table =
        std::make_unique<DeclarationTable>(DeclarationTable::kRootSize, imports.sharedRoutines, SharedClasses());

    for (size_t place = shared.size(); place < size_t(imports.functions.Count()); ++place) {
        DeclareFunction(imports.functions[place], place, imports.context, *table);
    }
    for (PropertyImport& import : imports.properties) DeclareProperty(import, imports.context, *table);
    return table;
}

void ChangeContext(Imports& imports, host::HostObject* context) {
    if (context == imports.context) return;
    imports.context = context;
    for (FunctionImport& import : imports.functions) {
        if (import.kind != ImportKind::Function) import.declared = nullptr;
    }
    for (PropertyImport& import : imports.properties) import.declared = false;
}

}  // namespace qz
