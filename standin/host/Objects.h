// The host's objects. A plug-in sees a header and the data blocks; everything else is kept apart, by address, so that
// the use of a dead object is noticed without touching its memory.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "standin/host/Class.h"

namespace qz::standin {

// The class reference moved in version 5 of the host. The word that a version does not use is null.
struct ObjectHeader {
    uint32_t reserved;
    const Class* classBeforeVersion5;
    const Class* classSinceVersion5;
};

static_assert(offsetof(ObjectHeader, classBeforeVersion5) == 4 && offsetof(ObjectHeader, classSinceVersion5) == 8);

struct Instance {
    const Class* itsClass = nullptr;
    int referenceCount = 1;
    std::unique_ptr<std::byte[]> memory;
    std::map<int32_t, std::shared_ptr<Handler>> handlers;  // by the event's token
    std::map<int32_t, Value> values;                       // of stored properties, by their `param`
};

class ObjectTable {
public:
    Object Create(const Class& itsClass, double hostVersion);

    // All three accept null, and give an assertion report for an object that is not alive.
    Instance* Find(HostObject* object);
    void Lock(HostObject* object);
    void Unlock(HostObject* object);

    int Count() const { return instances_.size(); }

    // Frees what has leaked, without running any destructor. References that are dropped afterwards are ignored.
    void Close();

private:
    std::unordered_map<HostObject*, Instance> instances_;
    bool closed_ = false;
};

// For host entries, which must not throw: the data of an argument whose class was made with Host::DefineClass<Block>.
// Null for nil and, after an assertion report, for a dead object or one of another class.
void* FindDataOf(HostObject* object, const std::type_info& type);

template <typename Block>
Block* DataOf(HostObject* object) {
    return static_cast<Block*>(FindDataOf(object, typeid(Block)));
}

}  // namespace qz::standin
