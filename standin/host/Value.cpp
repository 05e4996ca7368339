/*
 * Carries out what an Object asks of the host. Each use of the raw pointer as an instance first
 * goes through InstanceOf, which refuses a nil or dead object. Properties and methods are then
 * looked up in the object's class and run by Invoke with the object itself as first argument.
 */
#include "standin/host/Value.h"

#include <new>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

Instance& InstanceOf(HostObject* object) {
    if (!object) throw HostError("the object is nil");
    Instance* instance = Host::Current().Objects().Find(object);
    if (!instance) throw HostError("the object is dead");
    return *instance;
}

}  // namespace

// A moved-from or detached Object holds null, so its reference is not given up twice.
Object::~Object() {
    if (object_) Host::Current().Objects().Unlock(object_);
}

Object Object::Adopt(HostObject* object) {
    Object reference;
    reference.object_ = object;
    return reference;
}

// The lock taken here pays for the destructor's unlock; Adopt takes none, so a merely borrowed
// pointer must come through here.
Object Object::Share(HostObject* object) {
    if (object) Host::Current().Objects().Lock(object);
    return Adopt(object);
}

const Class& Object::GetClass() const { return *InstanceOf(object_).itsClass; }

const std::string& Object::ClassName() const { return GetClass().Name(); }

int Object::ReferenceCount() const { return InstanceOf(object_).referenceCount; }

CountedString Value::Text(std::string_view text) {
    CountedString string(text, UTF8Encoding);
    if (string.IsEmpty() && !text.empty()) throw std::bad_alloc();
    return string;
}

Value Object::GetValue(std::string_view name) const {
    const Property& property = GetClass().GetProperty(name);
    if (!property.getter) throw HostError(property.name + " cannot be read");
    // Copying *this into a Value locks the object, which keeps it alive during the call.
    return Invoke(property.getter, GetterSignature(property.type), {*this, property.param});
}

void Object::Set(std::string_view name, const Value& value) const {
    const Property& property = GetClass().GetProperty(name);
    if (!property.setter) throw HostError(property.name + " is read-only");
    Invoke(property.setter, SetterSignature(property.type), {*this, property.param, value});
}

Value Object::CallWith(std::string_view name, std::vector<Value> arguments) const {
    // Goes in before the lookup, whose count includes the instance: a Call with two arguments asks
    // for three.
    arguments.insert(arguments.begin(), *this);
    const Method& method = GetClass().GetMethod(name, arguments.size());
    return Invoke(method.function, method.signature, std::move(arguments));
}

void Object::On(std::string_view name, Handler handler) const {
    int32_t token = GetClass().GetEvent(name).token;
    auto& handlers = InstanceOf(object_).handlers;
    if (handler) {
        // A fresh Handler, not an assignment into the old one, which lives on for anyone still
        // sharing it.
        handlers[token] = std::make_shared<Handler>(std::move(handler));
    } else {
        handlers.erase(token);
    }
}

// The block lies inside the object's own memory, so the pointer must not outlive the object.
void* Object::FindData(const std::type_info& type) const {
    std::optional<size_t> offset = GetClass().DataOffsetOf(type);
    if (!offset) throw HostError(ClassName() + " has no data of that type");
    return reinterpret_cast<char*>(object_) + *offset;
}

}  // namespace qz::standin
