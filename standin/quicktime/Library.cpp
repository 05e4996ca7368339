#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

void Registry::Add(const void* reference, const char* kind, std::unique_ptr<Resource> resource) {
    entries_.emplace(reference, Entry{kind, std::move(resource)});
}

Resource& Registry::Find(const void* reference) {
    auto found = entries_.find(reference);
    Expect(found != entries_.end(), reference ? "an unknown reference" : "a nil reference");
    Expect(found->second.alive, "something that has been disposed of");
    return *found->second.resource;
}

void Registry::Dispose(const void* reference) {
    Find(reference);
    Entry& entry = entries_.at(reference);
    Expect(entry.kind, "something that is not the caller's to dispose of");
    entry.alive = false;
}

std::map<std::string, int> Registry::CountLive() const {
    std::map<std::string, int> counts;
    for (const auto& [reference, entry] : entries_) {
        if (entry.alive && entry.kind) ++counts[entry.kind];
    }
    return counts;
}

}  // namespace qz::movie::qt
