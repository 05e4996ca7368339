// A class of the host: one of its own, one of the application's, or one that a plug-in registered.
//
//     Class& context = host.DefineClass("Counter");
//     context.AddProperty("Name As String");
//     context.AddMethod("Function Twice(self As Counter, n As Integer) As Integer", [](int n) { return 2 * n; });
//     script.Set("Context", host.New("Counter"));
#pragma once

#include <deque>
#include <optional>

#include "standin/host/Calls.h"

namespace qz::standin {

struct Method {
    std::string declaration;  // names the instance as its first parameter, unless the method is global
    Signature signature;
    host::HostFunction function;
};

struct Property {
    std::string declaration;
    std::string name;
    ValueType type;
    host::HostFunction getter;  // real functions or null, never the marker of a standard accessor
    host::HostFunction setter;
    int32_t param;
};

struct Event {
    std::string name;
    int32_t token;
    host::HostFunction dispatcher;  // calls the handler of whichever instance it is given
};

// What one class of the chain adds to an instance. It starts as zeros.
struct DataBlock {
    size_t size = 0;
    size_t alignment = alignof(int32_t);
    const std::type_info* type = nullptr;
    std::function<void(HostObject*, void* block)> construct = nullptr;
    std::function<void(HostObject*, void* block)> destroy = nullptr;
};

DataBlock PluginDataBlock(int32_t size, void (*constructor)(HostObject*), void (*destructor)(HostObject*));

class Class {
public:
    Class(std::string name, const Class* super, DataBlock block);

    const std::string& Name() const { return name_; }
    const Class* Super() const { return super_; }
    bool IsA(std::string_view className) const;

    // The declarations go to a script as they stand, and a null handler gives a null function. A getter is called
    // with the instance, and a setter with the instance and the value.
    Class& AddMethod(std::string declaration, Handler body);
    Class& AddProperty(std::string declaration, Handler getter, Handler setter);

    // A property that keeps a value for each instance.
    Class& AddProperty(std::string declaration);

    // The members in a plug-in's record. An event gets its token.
    void AddMembers(host::HostTable<host::HostPropertyDefinition> properties,
                    host::HostTable<host::HostMethodDefinition> methods,
                    host::HostTable<host::HostEventDefinition> events);

    // These include what is inherited, which comes after the class's own.
    std::vector<const Method*> Methods() const;
    std::vector<const Property*> Properties() const;
    const Method& GetMethod(std::string_view name, size_t parameterCount) const;
    const Property& GetProperty(std::string_view name) const;
    const Event& GetEvent(std::string_view name) const;
    const Event* FindEvent(int32_t token) const;

    // Each block follows its superclass's directly.
    size_t DataOffset() const { return dataOffset_; }
    std::optional<size_t> DataOffsetOf(const std::type_info& type) const;
    size_t InstanceSize() const { return dataOffset_ + block_.size; }

    // Construction goes from the root class down, and destruction from the subclass up.
    void Construct(HostObject* object) const;
    void Destroy(HostObject* object) const;

private:
    host::HostFunction MakeFunction(Signature signature, Handler body);
    void AddMember(const host::HostPropertyDefinition& definition);
    void AddMember(const host::HostMethodDefinition& definition);
    void AddMember(host::HostEventDefinition& definition);

    template <typename Member>
    std::vector<const Member*> WithInherited(std::deque<Member> Class::*members) const;

    std::string name_;
    const Class* super_;
    DataBlock block_;
    size_t dataOffset_;
    std::deque<Method> methods_;
    std::deque<Property> properties_;
    std::deque<Event> events_;
    std::deque<Callback> callbacks_;
};

}  // namespace qz::standin
