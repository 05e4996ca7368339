// The entries through which a plug-in learns the host's version, and adds classes and methods to it.

#include "core/Assertion.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr char kUnit[] = "host registration";

double GetVersion() { return Host::Current().Version(); }

// The number is only logged. No version is turned away here.
void RegisterPluginVersion(int32_t version) { Host::Current().NoteRegistration(version); }

void RegisterClass(host::HostClassDefinition* definition) {
    Host& host = Host::Current();
    // The record is noted before it is checked, so a refused class is in the log too. The log
    // holds the pointer and not a copy, so the record must stay in place for as long as the log is
    // read.
    host.NoteRegistration(definition);
    // A null super name and an empty one both mean that there is no super class.
    const char* superName = definition->superName ? definition->superName : "";
    // A name that is taken, or a super class that is not there yet, is reported and adds nothing.
    // A plug-in must therefore register a super class before its subclasses.
    if (!Verify(!host.FindClass(definition->name) && (!*superName || host.FindClass(superName)), kUnit)) return;

    DataBlock block = PluginDataBlock(definition->dataSize, definition->constructor, definition->destructor);
    Class& added = host.DefineClass(definition->name, superName, std::move(block));
    // The block's place depends on the super class's data, so the host works it out and writes it
    // back into the plug-in's own record.
    definition->dataOffset = added.DataOffset();
    added.AddMembers(definition->properties, definition->methods, definition->events);
}

void RegisterClassExtension(host::HostClassExtensionDefinition* definition) {
    Host& host = Host::Current();
    host.NoteRegistration(ClassExtension{definition});
    Class* extended = host.FindClass(definition->name);
    // Only a class that exists can be extended. The empty last argument stands for events, which
    // an extension does not add.
    if (Verify(extended, kUnit)) extended->AddMembers(definition->properties, definition->methods, {});
}

void RegisterMethod(host::HostMethodDefinition* definition) {
    Host& host = Host::Current();
    host.NoteRegistration(definition);
    // The signature comes from the declaration's text, as the function pointer does not tell the
    // argument types.
    host.AddGlobalMethod({definition->declaration, ParseDeclaration(definition->declaration), definition->function});
}

}  // namespace

DataBlock PluginDataBlock(int32_t size, void (*constructor)(HostObject*), void (*destructor)(HostObject*)) {
    DataBlock block{.size = static_cast<size_t>(size)};
    // The plug-in's function takes the object alone, so the block's address is dropped. A null
    // function leaves the callback empty.
    if (constructor) block.construct = [constructor](HostObject* object, void*) { constructor(object); };
    if (destructor) block.destroy = [destructor](HostObject* object, void*) { destructor(object); };
    return block;
}

void ProvideRegistrationEntries(Host& host) {
    // GetVersion only reads a number, while the entries below add to the host's books and so are
    // Guarded.
    host.Provide("ZOVAGetQZVersion", GetVersion);
    host.Provide("RegisterPluginVersion", Guarded<RegisterPluginVersion>);
    host.Provide("PluginRegisterClass", Guarded<RegisterClass>);
    host.Provide("PluginRegisterClassExtension", Guarded<RegisterClassExtension>);
    host.Provide("PluginRegisterMethod", Guarded<RegisterMethod>);
}

}  // namespace qz::standin
