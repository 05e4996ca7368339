#include "standin/host/Strings.h"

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
    if (bytesHeld_ >= nextSweep_) CountLive();
    if (!string.Storage()) return;
    recent_.push_back(string);
    bytesHeld_ += Footprint(*string.Storage());
}

void StringLedger::FileRecent() {
    for (; !recent_.empty(); recent_.pop_back()) {
        StringStorage* string = recent_.back().Storage();
        if (string->referenceCount > 1 && strings_.insert(string).second) {
            StringStorage::Retain(string);
        } else {
            bytesHeld_ -= Footprint(*string);
        }
    }
}

int StringLedger::CountLive() {
    ForgetLastConversion();
    FileRecent();
    std::erase_if(strings_, [this](StringStorage* string) {
        if (string->referenceCount > 1) return false;
        bytesHeld_ -= Footprint(*string);
        StringStorage::Release(string);
        return true;
    });
    nextSweep_ = kFirstSweep + 2 * bytesHeld_;
    return strings_.size();
}

StringLedger::~StringLedger() {
    for (StringStorage* string : strings_) StringStorage::Release(string);
}

void ProvideStringEntries(Host& host) {
    host.Provide("ZOVABuildString", BuildString);
    host.Provide("ZOVASetStringEncoding", SetStringEncoding);
    host.Provide("ZOVAConvertString", ConvertString);
    host.Provide("ZOVALockString", StringStorage::Retain);
    host.Provide("ZOVAUnlockString", StringStorage::Release);
}

}  // namespace qz::standin
