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

uint64_t Footprint(const StringStorage& string) { return sizeof string + string.capacity; }

}  // namespace

HostString* HandOver(CountedString string) {
    if (StringLedger* ledger = Host::Current().Ledger()) ledger->Enter(string);
    return static_cast<HostString*>(string.Detach());
}

void StringLedger::Enter(const CountedString& string) {
    if (!IsSweeping() && bytesHeld_ >= nextSweep_) BeginSweep();
    StringStorage* storage = string.Storage();
    if (!storage) return;
    auto reference = reinterpret_cast<uintptr_t>(storage);
    if (storage->referenceCount == 1) {
        references_.push_back(reference);
    } else if (shared_.insert(storage).second) {
        try {
            references_.push_back(reference | kShared);
        } catch (...) {
            shared_.erase(storage);
            throw;
        }
        ++sharedSinceSweep_;
    } else {
        return;  // the ledger holds it already
    }
    StringStorage::Retain(storage);
    uint64_t footprint = Footprint(*storage);
    bytesHeld_ += footprint;
    recentBytes_ += footprint;
    if (!IsSweeping()) return;

    // Paid for by subtraction: a 64-bit division is a call on i386, and this runs for every string.
    credit_ += footprint;
    int64_t visits = 0;
    for (; credit_ >= bytesPerVisit_ && IsSweeping(); credit_ -= bytesPerVisit_) visits += Visit(1);
    longestStep_ = std::max(longestStep_, visits);
}

// The pace is set so that the visits are paid for before a further quarter of what is held has been entered.
void StringLedger::BeginSweep() {
    ForgetLastConversion();
    toVisit_ = references_.size();
    dropsShared_ = sharedSinceSweep_ > 0;
    sharedSinceSweep_ = 0;
    recentBytes_ = 0;
    credit_ = 0;
    int64_t visits = std::max<int64_t>(toVisit_, 1);
    bytesPerVisit_ = std::max<int64_t>(1, bytesHeld_ / (kSweepWithin * visits));
}

// A reference that is kept goes back before its place is given up, so that running out of memory changes nothing.
int64_t StringLedger::Visit(int64_t count) {
    int64_t visited = 0;
    for (; visited < count && IsSweeping(); ++visited, --toVisit_) {
        uintptr_t reference = references_.front();
        if (Keeps(reference)) references_.push_back(reference);
        references_.pop_front();
    }
    if (!IsSweeping()) EndSweep();
    return visited;
}

// Lets go of a reference that is the last but the caller's, or that stands twice for a string of shared_.
bool StringLedger::Keeps(uintptr_t reference) {
    auto* string = reinterpret_cast<StringStorage*>(reference & ~kShared);
    bool marked = reference & kShared;
    if (string->referenceCount > 1 && (marked || !dropsShared_ || !shared_.contains(string))) return true;
    if (marked) shared_.erase(string);
    bytesHeld_ -= Footprint(*string);
    StringStorage::Release(string);
    return false;
}

// Strings entered while the sweep went on have yet to be judged, so only those that it kept set the next.
void StringLedger::EndSweep() {
    nextSweep_ = kFirstSweep + 2 * (bytesHeld_ - recentBytes_);
    credit_ = 0;
}

int StringLedger::CountLive() {
    if (IsSweeping()) Visit(INT64_MAX);
    BeginSweep();
    Visit(INT64_MAX);
    return references_.size();
}

StringLedger::~StringLedger() {
    for (uintptr_t reference : references_)
        StringStorage::Release(reinterpret_cast<StringStorage*>(reference & ~kShared));
}

void ProvideStringEntries(Host& host) {
    host.Provide("ZOVABuildString", Guarded<BuildString>);
    host.Provide("ZOVASetStringEncoding", SetStringEncoding);
    host.Provide("ZOVAConvertString", Guarded<ConvertString>);
    host.Provide("ZOVALockString", StringStorage::Retain);
    host.Provide("ZOVAUnlockString", StringStorage::Release);
}

}  // namespace qz::standin
