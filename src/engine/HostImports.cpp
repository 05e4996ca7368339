#include "engine/HostImports.h"

#include <atomic>

#include "core/CaseFolding.h"
#include "engine/BuiltinFunctions.h"
#include "hostapi/HostEntries.h"

namespace qz {
namespace {

using host::HostString;

// The class reference is the second word of an object until this version of the host, and the third from then on.
constexpr double kVersionThatMovedTheClass = 5.0;

// A host's entries stay as they are once it has started the plug-in, so each engine need not ask again for a built-in
// that the host had; one that it lacked is asked for again, as a host entry is. A new start may come from another host.
constinit std::atomic<void*> resolvedBuiltins[std::size(kBuiltins)] = {};

void* ResolveBuiltin(size_t place) {
    void* function = resolvedBuiltins[place].load(std::memory_order_relaxed);
    if (function) return function;
    function = host::ResolveHostEntry(kBuiltins[place].entry);
    resolvedBuiltins[place].store(function, std::memory_order_relaxed);
    return function;
}

host::HostClass* ClassOf(host::HostObject* object) {
    auto* words = reinterpret_cast<host::HostClass**>(object);
    return host::ZOVAGetQZVersion() < kVersionThatMovedTheClass ? words[1] : words[2];
}

bool IsPrivate(const HostString* declaration) {
    constexpr std::string_view kPrefix = "Private ";
    return CompareIgnoringASCIICase(HostString::View(declaration).substr(0, kPrefix.size()), kPrefix) == 0;
}

void ImportMethod(host::HostClass* itsClass, int32_t index, QZScriptInterface& engine) {
    void* function = nullptr;
    HostString* declaration = nullptr;
    bool found = IsTrue(host::ZOVAGetClassMethod(itsClass, index, &function, &declaration));
    host::OwnedString owned(declaration);
    if (!found || !function || IsPrivate(declaration)) return;
    engine.AddFunction(function, ImportKind::ContextMethod, HostString::Text(declaration));
}

void ImportProperty(host::HostClass* itsClass, int32_t index, QZScriptInterface& engine) {
    void* getter = nullptr;
    void* setter = nullptr;
    int32_t param = 0;
    HostString* declaration = nullptr;
    bool found = IsTrue(host::ZOVAGetClassProperty(itsClass, index, &getter, &setter, &param, &declaration));
    host::OwnedString owned(declaration);
    if (found && !IsPrivate(declaration)) engine.AddProperty(getter, setter, param, HostString::Text(declaration));
}

}  // namespace

void ForgetBuiltins() {
    for (std::atomic<void*>& function : resolvedBuiltins) function.store(nullptr, std::memory_order_relaxed);
}

void RegisterBuiltins(QZScriptInterface& engine) {
    BuiltinAddresses functions;
    for (size_t place = 0; place < functions.size(); ++place) functions[place] = ResolveBuiltin(place);
    engine.SetBuiltins(functions);
}

void ImportMembers(host::HostObject* context, QZScriptInterface& engine) {
    host::HostClass* itsClass = ClassOf(context);
    int32_t methodCount = host::ZOVACountClassMethods(itsClass);
    for (int32_t index = 0; index < methodCount; ++index) ImportMethod(itsClass, index, engine);
    int32_t propertyCount = host::ZOVACountClassProperties(itsClass);
    for (int32_t index = 0; index < propertyCount; ++index) ImportProperty(itsClass, index, engine);
}

}  // namespace qz
