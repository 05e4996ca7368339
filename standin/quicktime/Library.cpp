/*
 * The registry maps each reference to its resource and keeps the entry after disposal, with the
 * resource null. That is how Find tells a disposed reference from an unknown one.
 */
#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

void Registry::Add(const void* reference, const char* kind, std::unique_ptr<Resource> resource) {
    entries_.emplace(reference, Entry{kind, std::move(resource), nullptr});
}

Resource& Registry::Find(const void* reference) {
    auto found = entries_.find(reference);
    Expect(found != entries_.end(), reference ? "an unknown reference" : "a nil reference");
    Expect(found->second.resource != nullptr, "something that has been disposed of");
    return *found->second.resource;
}

// The resource is destroyed where it lies, and the storage is kept until the library goes.
void Registry::Dispose(const void* reference) {
    Find(reference);
    Entry& entry = entries_.at(reference);
    Expect(entry.kind, "something that is not the caller's to dispose of");
    // Taken while the object is still whole: the cast gives the start of the complete object,
    // which is the address that operator delete needs later.
    void* storage = dynamic_cast<void*>(entry.resource.get());
    entry.resource.release()->~Resource();
    entry.reserved.reset(storage);
}

std::map<std::string, int> Registry::CountLive() const {
    std::map<std::string, int> counts;
    for (const auto& [reference, entry] : entries_) {
        if (entry.resource && entry.kind) ++counts[entry.kind];
    }
    return counts;
}

size_t Registry::BytesHeld() const {
    size_t held = 0;
    for (const auto& [reference, entry] : entries_) {
        // Unlike CountLive, this includes the resources without a kind.
        if (entry.resource) held += entry.resource->BytesHeld();
    }
    return held;
}

}  // namespace qz::movie::qt
