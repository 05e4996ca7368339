/*
 * Keeps the host's objects in a table keyed by the address that plug-ins hold, with reference
 * count, handlers and stored values outside the memory that plug-ins see. An object starts with
 * one reference, and the Unlock that drops the last one runs the destructors and then removes the
 * entry. The entries go through Find, so a dead address is reported and never read.
 */
#include "standin/host/Objects.h"

#include "core/Assertion.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr char kUnit[] = "host object";

// The version picks the header word that holds the class: a host of 4.5 fills the one at offset 4,
// and one of 5.0 or 5.5 the one at offset 8.
constexpr double kVersionThatMovedTheClass = 5.0;

ObjectTable& Objects() { return Host::Current().Objects(); }

// Without the memory for it the answer is nil, which plug-ins take for a full memory.
HostObject* NewInstance(const char* className) {
    Host& host = Host::Current();
    const Class* itsClass = host.FindClass(className);
    // A class name that is not known also gives nil, without a report.
    if (!itsClass || host.RefusesInstances()) return nullptr;
    try {
        return Objects().Create(*itsClass, host.Version()).Detach();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void LockObject(HostObject* object) { Objects().Lock(object); }

void UnlockObject(HostObject* object) { Objects().Unlock(object); }

void RaiseException(HostObject* exception) {
    // Adopt takes over the plug-in's reference without adding one, so the exception may die at the
    // end of this statement. Raise keeps just its class name.
    if (Objects().Find(exception)) Host::Current().Raise(Object::Adopt(exception));
}

// The dispatcher belongs to the class and is the same for its instances. The instance's handlers
// only decide whether it is given out: without one for this token the plug-in gets null.
void* GetEventInstance(HostObject* object, int32_t token) {
    Instance* instance = Objects().Find(object);
    if (!instance || !instance->handlers.contains(token)) return nullptr;
    return reinterpret_cast<void*>(instance->itsClass->FindEvent(token)->dispatcher.As<void()>());
}

}  // namespace

Object ObjectTable::Create(const Class& itsClass, double hostVersion) {
    // make_unique clears the array, so the data blocks are all zero before any constructor runs.
    auto memory = std::make_unique<std::byte[]>(itsClass.InstanceSize());
    auto* header = new (memory.get()) ObjectHeader{};
    (hostVersion < kVersionThatMovedTheClass ? header->classBeforeVersion5 : header->classSinceVersion5) = &itsClass;

    auto* object = reinterpret_cast<HostObject*>(header);
    // The entry must be in the table before Construct, because a constructor gets the object's
    // address and may call entries that look it up.
    Instance& instance = instances_[object];
    instance.itsClass = &itsClass;
    instance.memory = std::move(memory);
    itsClass.Construct(object);
    return Object::Adopt(object);
}

Instance* ObjectTable::Find(HostObject* object) {
    // Once the table is closed an unknown address is expected, so it gives null without a report.
    if (!object || closed_) return nullptr;
    auto found = instances_.find(object);
    return Verify(found != instances_.end(), kUnit) ? &found->second : nullptr;
}

void ObjectTable::Lock(HostObject* object) {
    if (Instance* instance = Find(object)) ++instance->referenceCount;
}

void ObjectTable::Unlock(HostObject* object) {
    Instance* instance = Find(object);
    if (!instance || --instance->referenceCount > 0) return;

    // A destructor may lend the object out, and that must not destroy it a second time.
    instance->referenceCount = 1;
    // A lock and unlock in the destructor now take the count from 1 to 2 and back, never to 0. The
    // instance pointer stays good even if the destructor creates objects, as an unordered_map does
    // not move its elements when it grows.
    instance->itsClass->Destroy(object);

    // Handlers and values may hold other objects, so they die only once the table is in order again.
    auto dead = instances_.extract(object);
}

void ObjectTable::Close() {
    // The flag comes first: clearing drops handlers and values, which may unlock other objects
    // while the map is half cleared. Find then answers null and leaves the map alone.
    closed_ = true;
    instances_.clear();
}

void* FindDataOf(HostObject* object, const std::type_info& type) {
    Instance* instance = Objects().Find(object);
    if (!instance) return nullptr;
    std::optional<size_t> offset = instance->itsClass->DataOffsetOf(type);
    // The offset counts from the start of the instance's memory, so it includes the header.
    return Verify(offset.has_value(), kUnit) ? instance->memory.get() + *offset : nullptr;
}

void ProvideObjectEntries(Host& host) {
    // This one is not Guarded, since it answers a full memory with nil where Guarded would end the
    // process.
    host.Provide("PluginNewInstance", NewInstance);
    host.Provide("ZOVALockObject", LockObject);
    host.Provide("ZOVAUnlockObject", Guarded<UnlockObject>);
    host.Provide("RuntimeRaiseException", Guarded<RaiseException>);
    host.Provide("GetEventInstance", GetEventInstance);

    host.DefineClass("RuntimeException");
    host.DefineClass("StackOverflowException", "RuntimeException");
    host.DefineClass("OutOfBoundsException", "RuntimeException");
    host.DefineClass("OutOfMemoryException", "RuntimeException");
}

}  // namespace qz::standin
