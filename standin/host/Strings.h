// The host's strings at the border, and the count of those that are alive.
//
// They are CountedStrings from the host's own copy of the core library. Either side may drop the last reference to a
// string, and both then free it by the same rule.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/string.h"
#include "hostapi/HostRecords.h"

namespace qz::standin {

// An argument of a host entry.
inline CountedString Borrowed(host::HostString* string) { return CountedString::Share(string); }

// The result of a host entry: it carries a reference for the caller, and is counted until that has been dropped.
[[nodiscard]] host::HostString* HandOver(CountedString string);

// The host does not see a plug-in free a string. To count them it keeps a reference to each one that it hands over,
// and takes those for dead that nobody else holds. It lets go of them whenever the memory that it holds has doubled.
class StringLedger {
public:
    void Enter(const CountedString& string);
    int CountLive();
    ~StringLedger();

private:
    static constexpr uint64_t kFirstSweep = 32 * 1024;  // bytes

    void FileRecent();

    // Most strings die young. They wait here, once for each time they were entered, and never reach the set.
    std::vector<CountedString> recent_;
    std::unordered_set<StringStorage*> strings_;
    uint64_t bytesHeld_ = 0;
    uint64_t nextSweep_ = kFirstSweep;
};

}  // namespace qz::standin
