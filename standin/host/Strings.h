// The host's strings at the border, and the count of those that are alive.
//
// They are CountedStrings from the host's own copy of the core library. Either side may drop the last reference to a
// string, and both then free it by the same rule.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/string.h"
#include "hostapi/HostRecords.h"
#include "standin/host/AddressSet.h"
#include "standin/host/WordQueue.h"

namespace qz::standin {

// An argument of a host entry.
inline CountedString Borrowed(host::HostString* string) { return CountedString::Share(string); }

// The result of a host entry: it carries a reference for the caller, and is counted until that has been dropped.
// Nearly every entry of a script's built-in functions ends here, so it is inlined (Host.h).
[[nodiscard]] inline host::HostString* HandOver(CountedString string);

// The host does not see a plug-in free a string. To count them it keeps a reference to each one that it hands over,
// and takes those for dead that nobody else holds. It lets go of them in a sweep that begins whenever the memory that
// it holds has doubled.
//
// A script that keeps millions of texts must not be held up while the sweep visits them all, so each string that is
// entered pays for a share of the visits, in proportion to its size: the sweep is over before the memory held has
// grown by a quarter. Only CountLive sweeps all at once, to count exactly.
//
// Most strings die young, as a piece cut from a text dies with the next, so a string first waits among the few entered
// last, and only those that outlive them join the sweep.
class StringLedger {
public:
    // Nearly every string that a host entry makes is short, fresh and entered while nothing else is due, and that one
    // is only put among the young, without a call.
    //
    // A young string's footprint fits in a word, which is all that is summed until the wider sum is needed.
    void Enter(const CountedString& string) {
        StringStorage* storage = string.Storage();
        if (!storage) return;
        bool isYoung = storage->referenceCount == 1 && storage->capacity <= kLongestYoung - sizeof *storage;
        if (!isYoung || youngCount_ + 1 == std::size(young_) || IsSweeping()) return EnterOther(storage);
        uint32_t footprint = sizeof *storage + storage->capacity;
        if (bytesHeld_ + footprint >= nextSweep_) return EnterOther(storage);
        young_[youngCount_++] = storage;
        ++storage->referenceCount;
        bytesHeld_ += footprint;
    }
    int CountLive();
    ~StringLedger();

    // The most strings that one Enter has visited, and the bytes held now, counted once for each reference.
    int64_t LongestStep() const { return longestStep_; }
    uint64_t BytesHeld() const { return bytesHeld_; }

private:
    static constexpr uint64_t kFirstSweep = 32 * 1024;  // bytes
    static constexpr uint64_t kSweepWithin = 4;         // the sweep is over within this fraction of what is held
    static constexpr uintptr_t kShared = 1;             // marks the reference that stands for a string of shared_
    static_assert(alignof(StringStorage) > kShared);
    // A short string entered fresh waits among the young until this many have been entered after it, and as many are
    // judged at once. A long one joins the sweep at once, so that the young hold little memory.
    static constexpr size_t kYoung = 8;
    static constexpr uint64_t kLongestYoung = 1024;  // bytes

    static uint64_t Footprint(const StringStorage& string) { return sizeof string + string.capacity; }
    bool IsSweeping() const { return toVisit_ > 0; }
    [[gnu::noinline]] void EnterOther(StringStorage* storage);
    void EnterHeld(StringStorage* storage);
    void Count(uint64_t footprint);
    size_t JudgeYoung(size_t count);
    int64_t JudgeOldestYoung();
    void Step(uint64_t footprint);
    void BeginSweep();
    size_t Visit(size_t most);
    bool Keeps(uintptr_t reference);
    bool IsHeldElsewhere(const StringStorage* string);
    bool KeepsShared(uintptr_t reference);
    void LetGo(StringStorage* string);
    void EndSweep();

    // The ledger's references, a word each, in the order in which they were entered, which is mostly the order of
    // the strings' addresses. A sweep takes them from the front and puts back at the end those that it keeps, so it
    // reads the memory in order, and nothing ever has to move every reference at once.
    //
    // A string that nobody else held when it was entered cannot be in the ledger yet, and that is nearly every
    // string. One that was held may be, once: unless it is among the young, it is also filed in shared_, with a
    // marked reference of its own, and the first sweep that begins after that drops the other.
    WordQueue references_;
    AddressSet shared_;
    StringStorage* young_[2 * kYoung];  // the short strings entered fresh of late, the oldest first
    size_t youngCount_ = 0;
    size_t sharedSinceSweep_ = 0;  // strings filed there since the sweep under way began
    bool dropsShared_ = false;     // whether this sweep looks for the other reference

    uint64_t bytesHeld_ = 0;
    uint64_t recentBytes_ = 0;  // entered since the sweep under way began
    uint64_t nextSweep_ = kFirstSweep;
    size_t toVisit_ = 0;  // of the references that were there when it began
    uint64_t bytesPerVisit_ = 1;
    uint64_t credit_ = 0;  // bytes entered during the sweep, less those that its visits have paid for
    int64_t longestStep_ = 0;
};

}  // namespace qz::standin
