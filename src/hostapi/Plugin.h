// How a plug-in starts, and how it reaches the host from then on: by name, through the resolver that it was given.
#pragma once

#include "hostapi/HostRecords.h"

// The one export of each library. Each defines it as a call of StartPlugin with its own registration routine.
extern "C" [[gnu::visibility("default")]] void ZOVAPluginMain(qz::host::HostResolver resolver);

namespace qz::host {

void StartPlugin(HostResolver resolver, void (*registration)());

// Asks the host every time. Null when it has no such entry.
void* ResolveHostEntry(const char* name);

template <typename Signature>
class HostEntry;

// A host entry, called like a function. It is resolved on first use. While the host lacks it, a call does nothing and
// gives zero, and the next call asks again.
template <typename Result, typename... Arguments>
class HostEntry<Result(Arguments...)> {
public:
    constexpr explicit HostEntry(const char* name) : name_(name) {}

    bool IsAvailable() {
        if (!function_) function_ = reinterpret_cast<Function>(ResolveHostEntry(name_));
        return function_ != nullptr;
    }

    Result operator()(Arguments... arguments) { return IsAvailable() ? function_(arguments...) : Result(); }

private:
    using Function = Result (*)(Arguments...);

    const char* name_;
    Function function_ = nullptr;
};

}  // namespace qz::host

// Declares the wrapper of a host entry under the entry's own name: QZ_HOST_ENTRY(ZOVALockObject, void(HostObject*));
#define QZ_HOST_ENTRY(name, ...) inline constinit ::qz::host::HostEntry<__VA_ARGS__> name(#name)
