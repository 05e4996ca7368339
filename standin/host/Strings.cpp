#include "standin/host/Strings.h"

#include <algorithm>

#include "core/TextEncodingUtil.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

HostString* BuildString(const char* bytes, int32_t length) {
    return length > 0 ? HandOver({std::string_view(bytes, length), UnknownEncoding}) : nullptr;
}

void SetStringEncoding(HostString* string, TextEncoding encoding) {
    if (string) string->encoding = encoding;
}

// The converter remembers its last source and result. It works on copies, or it would keep the caller's strings alive.
HostString* ConvertString(HostString* string, TextEncoding encoding) {
    if (!string) return nullptr;
    CountedString source(HostString::View(string), string->encoding);
    CountedString converted = encoding == UTF8Encoding ? source.ToUTF8() : ConvertTextEncoding(source, encoding);
    return HandOver({converted.View(), encoding});
}

uint64_t Footprint(const StringStorage& string) { return sizeof string + string.capacity; }

}  // namespace

HostString* HandOver(CountedString string) {
    if (StringLedger* ledger = Host::Current().Ledger()) ledger->Enter(string);
    return static_cast<HostString*>(string.Detach());
}

void StringLedger::Enter(const CountedString& string) {
    if (!IsSweeping() && bytesHeld_ >= nextSweep_) BeginSweep();
    if (!string.Storage()) return;
    uint64_t footprint = Footprint(*string.Storage());
    recent_.push_back(string);
    bytesHeld_ += footprint;
    recentBytes_ += footprint;
    if (!IsSweeping()) return;

    credit_ += footprint;
    int64_t visits = Visit(credit_ / bytesPerVisit_);
    credit_ -= visits * bytesPerVisit_;
    longestStep_ = std::max(longestStep_, visits);
}

// The pace is set so that the visits are paid for before a further quarter of what is held has been entered.
void StringLedger::BeginSweep() {
    ForgetLastConversion();
    filing_.swap(recent_);
    recentBytes_ = 0;
    next_ = filing_.empty() ? strings_.begin() : strings_.end();
    filed_ = strings_.end();
    credit_ = 0;
    int64_t visits = filing_.size() + strings_.size();
    bytesPerVisit_ = std::max<int64_t>(1, bytesHeld_ / (kSweepWithin * std::max<int64_t>(visits, 1)));
}

int64_t StringLedger::Visit(int64_t count) {
    int64_t visited = 0;
    for (; visited < count && IsSweeping(); ++visited) {
        if (filing_.empty()) {
            next_ = Release(*next_) ? strings_.erase(next_) : std::next(next_);
        } else {
            File(filing_.front().Storage());
            filing_.pop_front();
            if (filing_.empty()) next_ = strings_.begin();
        }
    }
    if (!IsSweeping()) EndSweep();
    return visited;
}

// The set takes a reference of its own to a string that somebody else holds, once. The caller drops the one that
// was entered.
//
// Strings are filed in the order in which they were entered, so each mostly goes just after the one before.
void StringLedger::File(StringStorage* string) {
    size_t before = strings_.size();
    if (string->referenceCount > 1) filed_ = std::next(strings_.insert(filed_, string));
    if (strings_.size() > before) {
        StringStorage::Retain(string);
    } else {
        bytesHeld_ -= Footprint(*string);
    }
}

// Lets go of a string of the set that nobody else holds.
bool StringLedger::Release(StringStorage* string) {
    if (string->referenceCount > 1) return false;
    bytesHeld_ -= Footprint(*string);
    StringStorage::Release(string);
    return true;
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
    return strings_.size();
}

StringLedger::~StringLedger() {
    for (StringStorage* string : strings_) StringStorage::Release(string);
}

void ProvideStringEntries(Host& host) {
    host.Provide("ZOVABuildString", Guarded<BuildString>);
    host.Provide("ZOVASetStringEncoding", SetStringEncoding);
    host.Provide("ZOVAConvertString", Guarded<ConvertString>);
    host.Provide("ZOVALockString", StringStorage::Retain);
    host.Provide("ZOVAUnlockString", StringStorage::Release);
}

}  // namespace qz::standin
