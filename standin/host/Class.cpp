#include "standin/host/Class.h"

#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

using host::HostBoolean;
using host::HostFunction;

// Numbers the events and the stored properties of all classes.
constinit int32_t lastKey = 0;

std::byte* Address(HostObject* object, size_t offset) { return reinterpret_cast<std::byte*>(object) + offset; }

size_t AlignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

Instance& InstanceOf(HostObject* object) { return *Host::Current().Objects().Find(object); }

// "Add(n As Integer)" of the class Counter becomes "Sub Add(instance As Counter, n As Integer)".
std::string DeclarationWithInstance(std::string_view text, const Signature& signature, const std::string& className) {
    std::string_view rest = text.substr(text.find(signature.name) + signature.name.size());
    size_t open = rest.find('(');
    std::string tail = open == rest.npos ? ")" + std::string(rest) : std::string(rest.substr(open + 1));
    return (signature.result == ValueType::None ? "Sub " : "Function ") + signature.name + "(instance As " + className +
           (signature.parameters.empty() ? "" : ", ") + tail;
}

// The handler may remove itself while it runs.
Value Dispatch(int32_t token, std::span<const Value> arguments) {
    const auto& handlers = InstanceOf(arguments.front().As<HostObject*>()).handlers;
    auto found = handlers.find(token);
    if (found == handlers.end()) return {};
    std::shared_ptr<Handler> handler = found->second;
    return (*handler)(arguments);
}

int32_t CountClassMethods(const Class* itsClass) { return itsClass->Methods().size(); }

int32_t CountClassProperties(const Class* itsClass) { return itsClass->Properties().size(); }

HostBoolean GetClassMethod(const Class* itsClass, uint32_t index, HostFunction* function, HostString** declaration) {
    std::vector<const Method*> methods = itsClass->Methods();
    if (index >= methods.size()) return HostBoolean::False;
    *function = methods[index]->function;
    *declaration = HandOver({methods[index]->declaration, UTF8Encoding});
    return HostBoolean::True;
}

HostBoolean GetClassProperty(const Class* itsClass, uint32_t index, HostFunction* getter, HostFunction* setter,
                             int32_t* param, HostString** declaration) {
    std::vector<const Property*> properties = itsClass->Properties();
    if (index >= properties.size()) return HostBoolean::False;
    const Property& property = *properties[index];
    *getter = property.getter;
    *setter = property.setter;
    *param = property.param;
    *declaration = HandOver({property.declaration, UTF8Encoding});
    return HostBoolean::True;
}

}  // namespace

Class::Class(std::string name, const Class* super, DataBlock block)
    : name_(std::move(name)),
      super_(super),
      block_(std::move(block)),
      dataOffset_(AlignUp(super ? super->InstanceSize() : sizeof(ObjectHeader), block_.alignment)) {}

bool Class::IsA(std::string_view className) const {
    return SameName(name_, className) || (super_ && super_->IsA(className));
}

HostFunction Class::MakeFunction(Signature signature, Handler body) {
    return body ? callbacks_.emplace_back(std::move(signature), std::move(body)).Function() : nullptr;
}

Class& Class::AddMethod(std::string declaration, Handler body) {
    Signature signature = ParseDeclaration(declaration);
    methods_.push_back({std::move(declaration), signature, MakeFunction(signature, std::move(body))});
    return *this;
}

// The `param` word is the host's own affair, so these accessors are not shown it.
Class& Class::AddProperty(std::string declaration, Handler getter, Handler setter) {
    auto withoutParam = [](Handler accessor) -> Handler {
        if (!accessor) return nullptr;
        return Handler::OverValues([accessor](std::span<const Value> given) {
            std::vector<Value> arguments(given.begin(), given.end());
            arguments.erase(arguments.begin() + 1);
            return accessor(arguments);
        });
    };
    Signature parsed = ParseDeclaration(declaration);
    properties_.push_back({std::move(declaration), parsed.name, parsed.result,
                           MakeFunction(GetterSignature(parsed.result), withoutParam(std::move(getter))),
                           MakeFunction(SetterSignature(parsed.result), withoutParam(std::move(setter))), 0});
    return *this;
}

// The accessors know the property by its `param` word alone.
Class& Class::AddProperty(std::string declaration) {
    Signature parsed = ParseDeclaration(declaration);
    auto get = [](HostObject* object, int32_t key) { return InstanceOf(object).values[key]; };
    auto set = [](HostObject* object, int32_t key, Value value) { std::swap(InstanceOf(object).values[key], value); };
    properties_.push_back({std::move(declaration), parsed.name, parsed.result,
                           MakeFunction(GetterSignature(parsed.result), get),
                           MakeFunction(SetterSignature(parsed.result), set), ++lastKey});
    return *this;
}

void Class::AddMembers(host::HostTable<host::HostPropertyDefinition> properties,
                       host::HostTable<host::HostMethodDefinition> methods,
                       host::HostTable<host::HostEventDefinition> events) {
    for (const auto& property : properties) AddMember(property);
    for (const auto& method : methods) AddMember(method);
    for (auto& event : events) AddMember(event);
}

void Class::AddMember(const host::HostPropertyDefinition& definition) {
    std::string name = definition.name;
    ValueType type = TypeNamed(definition.type);
    Property property{
        name + " As " + definition.type, name, type, definition.getter, definition.setter, definition.param};

    if (property.getter == HostFunction::StandardAccessor()) {
        property.getter = MakeFunction(GetterSignature(type), [this, type](HostObject* object, int32_t field) {
            return ReadValue(type, Address(object, dataOffset_ + field));
        });
    }
    if (property.setter == HostFunction::StandardAccessor()) {
        property.setter =
            MakeFunction(SetterSignature(type), [this, type](HostObject* object, int32_t field, Value value) {
                WriteField(type, Address(object, dataOffset_ + field), value);
            });
    }
    properties_.push_back(std::move(property));
}

void Class::AddMember(const host::HostMethodDefinition& definition) {
    Signature signature = ParseDeclaration(definition.declaration);
    methods_.push_back({DeclarationWithInstance(definition.declaration, signature, name_), WithInstance(signature),
                        definition.function});
}

void Class::AddMember(host::HostEventDefinition& definition) {
    Signature signature = WithInstance(ParseDeclaration(definition.declaration));
    definition.token = ++lastKey;
    Handler dispatch = Handler::OverValues(std::bind_front(Dispatch, definition.token));
    events_.push_back({signature.name, definition.token, MakeFunction(signature, dispatch)});
}

template <typename Member>
std::vector<const Member*> Class::WithInherited(std::deque<Member> Class::*members) const {
    std::vector<const Member*> all;
    for (const Class* owner = this; owner; owner = owner->super_) {
        for (const Member& member : owner->*members) all.push_back(&member);
    }
    return all;
}

std::vector<const Method*> Class::Methods() const { return WithInherited(&Class::methods_); }

std::vector<const Property*> Class::Properties() const { return WithInherited(&Class::properties_); }

const Method& Class::GetMethod(std::string_view name, size_t parameterCount) const {
    for (const Method* method : Methods()) {
        const Signature& signature = method->signature;
        if (SameName(signature.name, name) && signature.parameters.size() == parameterCount) return *method;
    }
    throw HostError(name_ + " has no method " + std::string(name) + " that takes these arguments");
}

const Property& Class::GetProperty(std::string_view name) const {
    for (const Property* property : Properties()) {
        if (SameName(property->name, name)) return *property;
    }
    throw HostError(name_ + " has no property " + std::string(name));
}

// Takes no memory, so that a handler can be removed however full the memory is.
const Event& Class::GetEvent(std::string_view name) const {
    for (const Class* owner = this; owner; owner = owner->super_) {
        for (const Event& event : owner->events_) {
            if (SameName(event.name, name)) return event;
        }
    }
    throw HostError(name_ + " has no event " + std::string(name));
}

const Event* Class::FindEvent(int32_t token) const {
    for (const Event& event : events_) {
        if (event.token == token) return &event;
    }
    return super_ ? super_->FindEvent(token) : nullptr;
}

std::optional<size_t> Class::DataOffsetOf(const std::type_info& type) const {
    for (const Class* owner = this; owner; owner = owner->super_) {
        if (owner->block_.type && *owner->block_.type == type) return owner->dataOffset_;
    }
    return std::nullopt;
}

void Class::Construct(HostObject* object) const {
    if (super_) super_->Construct(object);
    if (block_.construct) block_.construct(object, Address(object, dataOffset_));
}

void Class::Destroy(HostObject* object) const {
    if (block_.destroy) block_.destroy(object, Address(object, dataOffset_));
    if (super_) super_->Destroy(object);
}

void ProvideClassEntries(Host& host) {
    host.Provide("ZOVACountClassMethods", Guarded<CountClassMethods>);
    host.Provide("ZOVAGetClassMethod", Guarded<GetClassMethod>);
    host.Provide("ZOVACountClassProperties", Guarded<CountClassProperties>);
    host.Provide("ZOVAGetClassProperty", Guarded<GetClassProperty>);
}

}  // namespace qz::standin
