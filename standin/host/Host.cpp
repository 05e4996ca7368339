/*
 * Runs the one host of a process: it keeps the table of named entries, loads plug-ins and holds
 * the classes and global methods they register. The constructor fills the table, and Load then
 * opens a plug-in and passes its main function Resolve, through which the plug-in looks up entries
 * by name. Resolve has no parameter for the host and goes through Host::Current, so a host must
 * exist whenever a plug-in looks something up.
 */
#include "standin/host/Host.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "standin/host/Entries.h"

namespace qz::standin {
namespace {

void* Resolve(const char* name) { return reinterpret_cast<void*>(Host::Current().FindEntry(name).As<void()>()); }

std::string BesideExecutable(const std::string& fileName) {
    std::string executable = platform::ExecutablePath();
    // The separator is kept: "/opt/app/tests" gives "/opt/app/" and the file name. Without a
    // separator, npos + 1 wraps to 0 and the bare file name is left.
    return executable.substr(0, executable.find_last_of("\\/") + 1) + fileName;
}

// std::visit picks the overload for the kind of registration. The names are read from the
// plug-in's records when the log is asked for, so those must still be in memory then.
struct Describe {
    std::string operator()(int32_t version) { return "version " + std::to_string(version); }
    std::string operator()(const host::HostClassDefinition* record) { return Join("class ", record->name); }
    std::string operator()(ClassExtension extension) { return Join("extension ", extension.definition->name); }
    std::string operator()(const host::HostMethodDefinition* record) { return Join("method ", record->declaration); }
    std::string operator()(const host::HostControlDefinition* record) { return Join("control ", record->name); }

    static std::string Join(std::string kind, const char* name) { return kind + name; }
};

// This host has no threads of its own to yield to, and sets no limit to the stack.
void YieldToNobody() {}
int32_t GetStackLimit() { return 0; }
void InitStackChecker(int32_t /*limit*/) {}

void ProvideThreadEntries(Host& host) {
    host.Provide("ZOVAYieldToQZ", YieldToNobody);
    host.Provide("ZOVAGetStackLimit", GetStackLimit);
    host.Provide("ZOVAInitStackChecker", InitStackChecker);
}

}  // namespace

void EndForWantOfMemory() {
    std::fputs("host: out of memory for the result of a built-in function\n", stderr);
    // _Exit runs no destructors or exit handlers and need not flush the streams, so output still
    // in buffers is written out here.
    std::fflush(nullptr);
    std::_Exit(kOutOfMemoryStatus);
}

std::ostream& operator<<(std::ostream& out, const LiveCounts& counts) {
    return out << counts.objects << " objects, " << counts.strings << " strings, " << counts.pictureLocks
               << " picture locks";
}

Host::Host(HostOptions options) : options_(options) {
    // Thrown before current_ is touched. The destructor does not run for a constructor that
    // throws, so the first host stays current.
    if (current_) throw HostError("a process has one host at a time");
    current_ = this;
    PrepareForFullMemory();

    ProvideRegistrationEntries(*this);
    ProvideStringEntries(*this);
    ProvideObjectEntries(*this);
    ProvideClassEntries(*this);
    ProvideThreadEntries(*this);
    ProvidePictures(*this);
    ProvideMovies(*this);
    ProvideMathematicsBuiltins(*this);
    ProvideNumberTextBuiltins(*this);
    ProvideTextBuiltins(*this);
}

// Instances and classes may hold references, which can be dropped only while this is the current host.
Host::~Host() {
    objects_.Close();
    classes_.clear();
    // Modules are closed after the instances and classes are gone, because a plug-in's destructors
    // and handlers are code in its module.
    for (platform::Module plugin : plugins_) platform::CloseModule(plugin);
    current_ = nullptr;
}

// An entry already provided under this name is replaced.
void Host::Provide(std::string name, host::HostFunction function) { entries_[std::move(name)] = function; }

void Host::Withhold(const std::string& name) {
    if (!entries_.erase(name)) throw HostError("the host has no entry " + name);
}

host::HostFunction Host::FindEntry(std::string_view name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second;
}

void Host::Load(const std::string& name) {
    std::string fileName = name + QZ_PLUGIN_SUFFIX;
    // Opening a loaded module again would give the same copy with its state kept, not a fresh
    // plug-in.
    if (!platform::LoadedModulePath(fileName.c_str()).empty()) throw HostError(fileName + " is already loaded");

    std::string path = BesideExecutable(fileName);
    platform::Module plugin = platform::OpenModule(path.c_str());
    if (!plugin && platform::OpenFailedForWantOfMemory()) ThrowOutOfMemory();
    if (!plugin) throw HostError("cannot load " + path);
    // Kept before the main function is looked for, so that the destructor closes the module even
    // if the next step throws.
    plugins_.push_back(plugin);

    auto* main = reinterpret_cast<void (*)(host::HostResolver)>(platform::FindSymbol(plugin, "ZOVAPluginMain"));
    if (!main) throw HostError(path + " is not a plug-in");
    main(Resolve);
}

std::vector<std::string> Host::RegistrationLog() const {
    std::vector<std::string> log;
    for (const Registration& registration : registrations_) log.push_back(std::visit(Describe(), registration));
    return log;
}

Class& Host::DefineClass(std::string name, std::string_view superName, DataBlock block) {
    if (FindClass(name)) throw HostError("there is already a class " + name);
    // The superclass must be defined already, and an empty name makes a root class. Subclasses
    // hold a pointer to it and callers keep the returned reference, so the container must not move
    // its elements as it grows.
    return classes_.emplace_back(std::move(name), superName.empty() ? nullptr : &GetClass(superName), std::move(block));
}

Class* Host::FindClass(std::string_view name) {
    for (Class& candidate : classes_) {
        if (SameName(candidate.Name(), name)) return &candidate;
    }
    return nullptr;
}

const Class& Host::GetClass(std::string_view name) {
    if (const Class* found = FindClass(name)) return *found;
    throw HostError("there is no class " + std::string(name));
}

Value Host::CallWith(std::string_view name, std::vector<Value> arguments) {
    for (const Method& method : globalMethods_) {
        // The name alone decides, and the first match is called. Unlike Class::GetMethod, this
        // does not tell methods apart by their number of parameters.
        if (!SameName(method.signature.name, name)) continue;
        return Invoke(method.function, method.signature, std::move(arguments));
    }
    throw HostError("there is no global method " + std::string(name));
}

LiveCounts Host::Live() { return {objects_.Count(), ledger_.CountLive(), pictureLocks_}; }

}  // namespace qz::standin
