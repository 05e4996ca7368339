/*
 * Keeps the resolver before anything else happens, so that entries can be resolved by name while
 * the version and the registration routine run.
 */
#include "hostapi/Plugin.h"

#include "hostapi/HostEntries.h"

namespace qz::host {
namespace {

constinit HostResolver HostResolverPointer = nullptr;

}  // namespace

void StartPlugin(HostResolver resolver, void (*registration)()) {
    HostResolverPointer = resolver;
    RegisterPluginVersion(kPluginInterfaceVersion);
    registration();
}

void* ResolveHostEntry(const char* name) { return HostResolverPointer ? HostResolverPointer(name) : nullptr; }

}  // namespace qz::host
