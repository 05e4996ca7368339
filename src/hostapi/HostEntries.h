// The host's general entries. Those that only the movie or the toolbar plug-in needs are declared in its folder.
//
// A string or object that an entry gives back belongs to the caller with one reference. Arguments are borrowed, in
// both directions: lock what is kept, and unlock what it replaces.
#pragma once

#include <memory>

#include "hostapi/Plugin.h"

namespace qz::host {

// A class of the host's, as found in the header of one of its objects.
struct HostClass;

// Registration
QZ_HOST_ENTRY(RegisterPluginVersion, void(int32_t version));
QZ_HOST_ENTRY(ZOVAGetQZVersion, double());
QZ_HOST_ENTRY(PluginRegisterClass, void(HostClassDefinition*));
QZ_HOST_ENTRY(PluginRegisterClassExtension, void(HostClassExtensionDefinition*));
QZ_HOST_ENTRY(PluginRegisterMethod, void(HostMethodDefinition*));
QZ_HOST_ENTRY(PluginRegisterControl, void(HostControlDefinition*));

// Objects
QZ_HOST_ENTRY(PluginNewInstance, HostObject*(const char* className));
QZ_HOST_ENTRY(ZOVALockObject, void(HostObject*));
QZ_HOST_ENTRY(ZOVAUnlockObject, void(HostObject*));
QZ_HOST_ENTRY(RuntimeRaiseException, void(HostObject*));  // takes over the reference, and returns
QZ_HOST_ENTRY(GetEventInstance, void*(HostObject* instance, int32_t token));

// Strings
QZ_HOST_ENTRY(ZOVABuildString, HostString*(const char* bytes, int32_t length));
QZ_HOST_ENTRY(ZOVASetStringEncoding, void(HostString*, TextEncoding));
QZ_HOST_ENTRY(ZOVAConvertString, HostString*(HostString*, TextEncoding));
QZ_HOST_ENTRY(ZOVALockString, void(HostString*));
QZ_HOST_ENTRY(ZOVAUnlockString, void(HostString*));

// The members of a class. A method's declaration names the instance as its first parameter.
QZ_HOST_ENTRY(ZOVACountClassMethods, int32_t(HostClass*));
QZ_HOST_ENTRY(ZOVAGetClassMethod, HostBoolean(HostClass*, int32_t index, void** function, HostString** declaration));
QZ_HOST_ENTRY(ZOVACountClassProperties, int32_t(HostClass*));
QZ_HOST_ENTRY(ZOVAGetClassProperty, HostBoolean(HostClass*, int32_t index, void** getter, void** setter, int32_t* param,
                                                HostString** declaration));

// Pictures. The description is good until the picture is unlocked.
QZ_HOST_ENTRY(lockPictureDescription, void(HostObject* picture, HostPictureDescription*));
QZ_HOST_ENTRY(unlockPictureDescription, void(HostObject* picture));

// The host's own threads
QZ_HOST_ENTRY(ZOVAYieldToQZ, void());
QZ_HOST_ENTRY(ZOVAGetStackLimit, int32_t());
QZ_HOST_ENTRY(ZOVAInitStackChecker, void(int32_t limit));

struct Unlock {
    void operator()(HostString* string) const { ZOVAUnlockString(string); }
    void operator()(HostObject* object) const { ZOVAUnlockObject(object); }
};

// One reference, dropped at the end of the scope.
using OwnedString = std::unique_ptr<HostString, Unlock>;
using OwnedObject = std::unique_ptr<HostObject, Unlock>;

// Take a reference to something borrowed. Both accept null.
inline OwnedString Retain(HostString* string) {
    if (string) ZOVALockString(string);
    return OwnedString(string);
}
inline OwnedObject Retain(HostObject* object) {
    if (object) ZOVALockObject(object);
    return OwnedObject(object);
}

inline OwnedString BuildString(std::string_view bytes) {
    return OwnedString(ZOVABuildString(bytes.data(), bytes.size()));
}

// The handler that the application installed for this instance's event, or null. It takes the instance first.
template <typename Signature>
Signature* FindEventHandler(HostObject* instance, const HostEventDefinition& event) {
    return reinterpret_cast<Signature*>(GetEventInstance(instance, event.token));
}

}  // namespace qz::host
