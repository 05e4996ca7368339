#include "standin/host/Strings.h"

#include <algorithm>
#include <new>

#include "core/TextEncodingUtil.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

// The core's strings come out empty where there is no memory for them. Said as std::bad_alloc, that ends the host
// through the guard around its entry, rather than hand the plug-in an empty text for one that has bytes.
CountedString Kept(CountedString string, std::string_view text) {
    if (string.IsEmpty() && !text.empty()) throw std::bad_alloc();
    return string;
}

HostString* BuildString(const char* bytes, int32_t length) {
    if (length <= 0) return nullptr;
    std::string_view text(bytes, length);
    return HandOver(Kept({text, UnknownEncoding}, text));
}

void SetStringEncoding(HostString* string, TextEncoding encoding) {
    if (string) string->encoding = encoding;
}

// The converter remembers its last source and result. It works on copies, or it would keep the caller's strings alive.
HostString* ConvertString(HostString* string, TextEncoding encoding) {
    if (!string) return nullptr;
    std::string_view text = HostString::View(string);
    CountedString source = Kept({text, string->encoding}, text);
    CountedString converted = encoding == UTF8Encoding ? source.ToUTF8() : ConvertTextEncoding(source, encoding);
    return HandOver(Kept({converted.View(), encoding}, converted.View()));
}

}  // namespace

void StringLedger::EnterOther(StringStorage* storage) {
    uint64_t footprint = Footprint(*storage);
    if (storage->referenceCount != 1) {
        if (!shared_.Contains(storage)) EnterHeld(storage);
        return;
    }
    if (footprint <= kLongestYoung) {
        young_[youngCount_++] = storage;
    } else {
        references_.Push(reinterpret_cast<uintptr_t>(storage));
    }
    StringStorage::Retain(storage);
    Count(footprint);
}

// A string among the young is held there, and is judged like any other: one filed in shared_ while its first
// reference was young could see that reference join the sweep after the one that was to drop it had begun.
void StringLedger::EnterHeld(StringStorage* storage) {
    if (std::find(young_, young_ + youngCount_, storage) != young_ + youngCount_) return;
    shared_.Insert(storage);
    try {
        references_.Push(reinterpret_cast<uintptr_t>(storage) | kShared);
    } catch (...) {
        shared_.Erase(storage);
        throw;
    }
    ++sharedSinceSweep_;
    StringStorage::Retain(storage);
    Count(Footprint(*storage));
}

inline void StringLedger::Count(uint64_t footprint) {
    bytesHeld_ += footprint;
    if (youngCount_ == std::size(young_) || IsSweeping()) return Step(footprint);
    if (bytesHeld_ >= nextSweep_) BeginSweep();
}

// Paid for by subtraction: a 64-bit division is a call on i386, and this runs for every string.
void StringLedger::Step(uint64_t footprint) {
    int64_t visits = youngCount_ == std::size(young_) ? JudgeOldestYoung() : 0;
    if (IsSweeping()) {
        recentBytes_ += footprint;
        credit_ += footprint;
        size_t paidFor = 0;
        for (; credit_ >= bytesPerVisit_; credit_ -= bytesPerVisit_) ++paidFor;
        if (paidFor > 0) visits += Visit(paidFor);
    } else if (bytesHeld_ >= nextSweep_) {
        BeginSweep();
    }
    longestStep_ = std::max(longestStep_, visits);
}

// Those that somebody still holds join the sweep, as they are likely to live long. A string that has joined leaves the
// young before anything can throw.
size_t StringLedger::JudgeYoung(size_t count) {
    size_t judged = 0;
    try {
        for (; judged < count; ++judged) {
            StringStorage* string = young_[judged];
            // Most die young, held by the ledger alone: that needs no look at the character index.
            if (string->referenceCount == 1) {
                bytesHeld_ -= Footprint(*string);
                StringStorage::Release(string);
            } else if (IsHeldElsewhere(string)) {
                references_.Push(reinterpret_cast<uintptr_t>(string));
            } else {
                LetGo(string);
            }
        }
    } catch (...) {
        std::copy(young_ + judged, young_ + youngCount_, young_);
        youngCount_ -= judged;
        throw;
    }
    return count;
}

// The young are full, and the others move to the front in a few moves of known size.
int64_t StringLedger::JudgeOldestYoung() {
    JudgeYoung(kYoung);
    std::copy_n(young_ + kYoung, kYoung, young_);
    youngCount_ = kYoung;
    return kYoung;
}

// The pace is set so that the visits are paid for before a further quarter of what is held has been entered.
void StringLedger::BeginSweep() {
    ForgetLastConversion();
    Host::Current().Texts().LetGoOfTheUnheld();
    toVisit_ = references_.Size();
    dropsShared_ = sharedSinceSweep_ > 0;
    sharedSinceSweep_ = 0;
    recentBytes_ = 0;
    credit_ = 0;
    uint64_t visits = std::max<uint64_t>(toVisit_, 1);
    bytesPerVisit_ = std::max<uint64_t>(1, bytesHeld_ / (kSweepWithin * visits));
}

// A reference that is kept goes back before its place is given up, so that running out of memory changes nothing.
size_t StringLedger::Visit(size_t most) {
    size_t visits = std::min(most, toVisit_);
    for (size_t i = 0; i < visits; ++i) {
        uintptr_t reference = references_.Front();
        if (Keeps(reference)) references_.Push(reference);
        references_.Pop();
    }
    toVisit_ -= visits;
    if (!IsSweeping()) EndSweep();
    return visits;
}

// Lets go of a reference that is the last but the caller's, or that stands twice for a string of shared_.
inline bool StringLedger::Keeps(uintptr_t reference) {
    if ((reference & kShared) || dropsShared_) return KeepsShared(reference);
    auto* string = reinterpret_cast<StringStorage*>(reference);
    if (IsHeldElsewhere(string)) return true;
    LetGo(string);
    return false;
}

bool StringLedger::KeepsShared(uintptr_t reference) {
    auto* string = reinterpret_cast<StringStorage*>(reference & ~kShared);
    bool marked = reference & kShared;
    if (IsHeldElsewhere(string) && (marked || !shared_.Contains(string))) return true;
    if (marked) shared_.Erase(string);
    LetGo(string);
    return false;
}

// The character index holds references to the texts that it knows, which do not keep them alive. Most strings that
// are judged have the ledger's reference alone, and need not be looked for there.
bool StringLedger::IsHeldElsewhere(const StringStorage* string) {
    return string->referenceCount > 1 && string->referenceCount > 1 + Host::Current().Texts().Holds(string);
}

void StringLedger::LetGo(StringStorage* string) {
    bytesHeld_ -= Footprint(*string);
    if (string->referenceCount > 1 && !IsHeldElsewhere(string)) Host::Current().Texts().LetGo(string);
    StringStorage::Release(string);
}

// Strings entered while the sweep went on have yet to be judged, so only those that it kept set the next.
void StringLedger::EndSweep() {
    nextSweep_ = kFirstSweep + 2 * (bytesHeld_ - recentBytes_);
    credit_ = 0;
}

int StringLedger::CountLive() {
    youngCount_ -= JudgeYoung(youngCount_);
    if (IsSweeping()) Visit(toVisit_);
    BeginSweep();
    Visit(toVisit_);
    return references_.Size();
}

StringLedger::~StringLedger() {
    for (size_t i = 0; i < youngCount_; ++i) StringStorage::Release(young_[i]);
    references_.ForEach(
        [](uintptr_t reference) { StringStorage::Release(reinterpret_cast<StringStorage*>(reference & ~kShared)); });
}

void ProvideStringEntries(Host& host) {
    host.Provide("ZOVABuildString", Guarded<BuildString>);
    host.Provide("ZOVASetStringEncoding", SetStringEncoding);
    host.Provide("ZOVAConvertString", Guarded<ConvertString>);
    host.Provide("ZOVALockString", StringStorage::Retain);
    host.Provide("ZOVAUnlockString", StringStorage::Release);
}

}  // namespace qz::standin
