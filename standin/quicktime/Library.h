// What every part of the stand-in stands on: the routines to implement, the registry of resources, and errors.
//
// The stand-in is the far side of the plug-in's routine table, so it lives in the table's namespace, where it defines
// the routines and completes the opaque records.
#pragma once

#include <memory>
#include <unordered_map>

#include "standin/quicktime/QuickTime.h"

namespace qz::movie::qt {

#define QZ_ROUTINE(selector, name, unbound, signature) std::type_identity_t<signature> name;
#include "movie/quicktime/RoutineTable.h"
#undef QZ_ROUTINE

using Bytes = std::string;

// The numbers are ours. The plug-in asks only whether a status is zero.
enum class Error : int16_t {
    Injected = -1,
    BadValue = -2,
    NotFound = -3,
    File = -4,
    WrongState = -5,
    Misused = -6,
    OutOfMemory = -7,
    BadFile = -8,  // a movie file that is damaged, or not one of ours
};

// A routine ends by throwing an Error when it fails as QuickTime's might, and a Misuse when its caller is at fault. The
// dispatcher turns the first into the result, and the second into an assertion report. An allocation that fails
// becomes Error::OutOfMemory there, too.
struct Misuse {
    const char* what;
};

inline void Require(bool condition, Error error) {
    if (!condition) throw error;
}

inline void Expect(bool condition, const char* misuse) {
    if (!condition) throw Misuse{misuse};
}

// Whatever callers hold a reference to. A disposed resource is destroyed, so that what it held is given back, but its
// storage stays reserved: no later one takes its address and hides the use of the old.
struct Resource {
    virtual ~Resource() = default;

    // The bytes of data that it holds: samples, blocks and pixels.
    virtual size_t BytesHeld() const { return 0; }
};

// The library's state of this type. It lasts until the library is unloaded.
template <typename Type>
Type& State() {
    static Type state;
    return state;
}

class Registry {
public:
    // A resource without a kind belongs to the library itself: it is not counted and cannot be disposed of.
    void Add(const void* reference, const char* kind, std::unique_ptr<Resource> resource);

    // Both throw Misuse unless the reference is to something alive.
    Resource& Find(const void* reference);
    void Dispose(const void* reference);

    std::map<std::string, int> CountLive() const;
    size_t BytesHeld() const;

    template <typename Type>
    std::vector<Type*> All() const {
        std::vector<Type*> all;
        State<standin::SearchFacts>().recordsVisited += entries_.size();
        for (const auto& [reference, entry] : entries_) {
            if (auto* resource = dynamic_cast<Type*>(entry.resource.get())) all.push_back(resource);
        }
        return all;
    }

private:
    struct FreeStorage {
        void operator()(void* storage) const { ::operator delete(storage); }
    };

    struct Entry {
        const char* kind;
        std::unique_ptr<Resource> resource;  // null once disposed of
        std::unique_ptr<void, FreeStorage> reserved;
    };

    std::unordered_map<const void*, Entry> entries_;
};

template <typename Type>
Type* Make(const char* kind) {
    auto resource = std::make_unique<Type>();
    Type* reference = resource.get();
    State<Registry>().Add(reference, kind, std::move(resource));
    return reference;
}

inline void Dispose(const void* reference) { State<Registry>().Dispose(reference); }

// For a reference that the dispatcher has not just checked, or that must be of a certain sort.
template <typename Type>
Type& Use(const void* reference) {
    auto* resource = dynamic_cast<Type*>(&State<Registry>().Find(reference));
    Expect(resource, "a reference of the wrong sort");
    return *resource;
}

// What every open component is.
struct InstanceRecord : Resource {
    // Disposes of what the component has made.
    virtual void Close() {}
};

// The stand-in has no screens or codec components, and these are always null.
struct DeviceRecord {};
struct ComponentRecord {};

}  // namespace qz::movie::qt
