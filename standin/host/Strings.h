// The host's strings at the border, and the count of those that are alive.
//
// They are CountedStrings from the host's own copy of the core library. Either side may drop the last reference to a
// string, and both then free it by the same rule.
#pragma once

#include <deque>
#include <set>

#include "core/string.h"
#include "hostapi/HostRecords.h"

namespace qz::standin {

// An argument of a host entry.
inline CountedString Borrowed(host::HostString* string) { return CountedString::Share(string); }

// The result of a host entry: it carries a reference for the caller, and is counted until that has been dropped.
[[nodiscard]] host::HostString* HandOver(CountedString string);

// The host does not see a plug-in free a string. To count them it keeps a reference to each one that it hands over,
// and takes those for dead that nobody else holds. It lets go of them in a sweep that begins whenever the memory that
// it holds has doubled.
//
// A script that keeps millions of texts must not be held up while the sweep visits them all, so each string that is
// entered pays for a share of the visits, in proportion to its size: the sweep is over before the memory held has
// grown by a quarter. Only CountLive sweeps all at once, to count exactly.
class StringLedger {
public:
    void Enter(const CountedString& string);
    int CountLive();
    ~StringLedger();

    // The most strings that one Enter has visited, and the bytes held now, counted once for each reference.
    int64_t LongestStep() const { return longestStep_; }
    uint64_t BytesHeld() const { return bytesHeld_; }

private:
    static constexpr uint64_t kFirstSweep = 32 * 1024;  // bytes
    static constexpr int64_t kSweepWithin = 4;          // the sweep is over within this fraction of what is held

    bool IsSweeping() const { return !filing_.empty() || next_ != strings_.end(); }
    void BeginSweep();
    int64_t Visit(int64_t count);
    void File(StringStorage* string);
    bool Release(StringStorage* string);
    void EndSweep();

    // Most strings die young. They wait here, once for each time they were entered, and never reach the set.
    std::deque<CountedString> recent_;

    // In the order of their addresses, which is mostly the order in which they were made, so that a sweep reads the
    // memory in order. Unlike a hashed set, it never has to move every member at once as it grows.
    std::set<StringStorage*> strings_;
    uint64_t bytesHeld_ = 0;
    uint64_t recentBytes_ = 0;
    uint64_t nextSweep_ = kFirstSweep;

    // A sweep under way files what was recent when it began, and then walks the whole set.
    std::deque<CountedString> filing_;
    std::set<StringStorage*>::iterator next_ = strings_.end();
    std::set<StringStorage*>::iterator filed_ = strings_.end();  // just after the last string filed
    int64_t bytesPerVisit_ = 1;
    int64_t credit_ = 0;  // bytes entered during the sweep, less those that its visits have paid for
    int64_t longestStep_ = 0;
};

}  // namespace qz::standin
