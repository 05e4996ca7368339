// stringmap, a hash map keyed by CountedString without regard to letter case, and its exact sibling.
//
// Entries are never removed singly and never move, and they are visited in the order in which they were added:
//
//     for (auto& [name, address] : routines) ...
//
// A failed check or allocation is reported and leaves the map as it was; nothing throws, but within a compile
// (FailedAllocation.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "core/Assertion.h"
#include "core/CaseFolding.h"
#include "core/FailedAllocation.h"
#include "core/string.h"

namespace qz {

template <typename Value>
class StringMapIterator;

// Mixes a sum of a name's bytes so that every bit of it reaches every bit of the result. Names that differ only in
// their digits, the more so where one number appears twice ("Kind12.Link12"), have sums whose low bits, which pick the
// bucket, fall into a few values; mixed, they spread over all the buckets.
constexpr uint32_t SpreadHash(uint32_t hash) {
    constexpr uint32_t kFirstSpread = 0x85EBCA6B;
    constexpr uint32_t kSecondSpread = 0xC2B2AE35;
    hash ^= hash >> 16;
    hash *= kFirstSpread;
    hash ^= hash >> 13;
    hash *= kSecondSpread;
    hash ^= hash >> 16;
    return hash;
}

// Asks for 2 to this power buckets.
struct BucketExponent {
    int exponent;
};

template <typename Value>
class stringmap {
public:
    struct Pair {
        const CountedString key;
        Value value;
    };

    stringmap() = default;
    explicit stringmap(uint32_t bucketCount) {
        if (Verify(bucketCount > 0, kUnit)) bucketCount_ = bucketCount;
    }
    explicit stringmap(BucketExponent size) {
        if (Verify(size.exponent >= 1 && size.exponent <= 31, kUnit, 147)) bucketCount_ = 1u << size.exponent;
    }

    stringmap(const stringmap&) = delete;
    stringmap& operator=(const stringmap&) = delete;

    virtual ~stringmap() {
        while (firstIterator_) delete firstIterator_;
        DeleteEntries();
    }

    int Count() const { return entryCount_; }
    uint32_t BucketCount() const { return bucketCount_; }

    // The key's value, or null.
    Value* Find(const CountedString& key) { return FindValue(key); }
    const Value* Find(const CountedString& key) const { return FindValue(key); }
    bool Contains(const CountedString& key) const { return FindValue(key) != nullptr; }

    // The key as the map holds it, which may be spelt otherwise than `key` and lie in another record; or null.
    const CountedString* FindKey(const CountedString& key) const {
        Entry* entry = buckets_ ? FindEntry(Hash(key), key) : nullptr;
        return entry ? &entry->pair.key : nullptr;
    }

    // A key that is already there keeps its spelling and its place in the order, and takes the new value.
    void Insert(const CountedString& key, Value value) {
        auto [found, added] = Emplace(key, std::move(value));
        // Emplace moves from `value` only when it adds the key.
        if (found && !added) *found = std::move(value);  // NOLINT(bugprone-use-after-move)
    }

    // The key's value, which is `value` if the key is new; null if it cannot be added. The key is hashed once, for the
    // search and the link alike. `value` is left as it was unless the key is added.
    std::pair<Value*, bool> Emplace(const CountedString& key, Value&& value) {
        if (!buckets_) Relink(bucketCount_);
        if (!Verify(buckets_ != nullptr, kUnit)) return {nullptr, false};
        uint32_t hash = Hash(key);
        if (Value* existing = FindInBucket(hash, key)) return {existing, false};
        Entry* entry = new (std::nothrow) Entry{{key, std::move(value)}, hash};
        if (!entry) NoteFailedAllocation();
        if (!Verify(entry, kUnit)) return {nullptr, false};

        entry->nextInBucket = std::exchange(buckets_[hash % bucketCount_], entry);
        (lastEntry_ ? lastEntry_->nextInOrder : firstEntry_) = entry;
        lastEntry_ = entry;
        if (++entryCount_ > uint64_t{bucketCount_} * 3 / 4) Rehash(bucketCount_ * 2);
        return {&entry->pair.value, true};
    }

    void Rehash(uint32_t bucketCount) {
        if (bucketCount != bucketCount_ && Verify(bucketCount > 0, kUnit, 580)) Relink(bucketCount);
    }

    void Clear() {
        if (!buckets_) return;
        Verify(!firstIterator_, kUnit, 514);
        for (auto* iterator = firstIterator_; iterator; iterator = iterator->nextIterator_) iterator->entry_ = nullptr;
        DeleteEntries();
        std::fill_n(buckets_.get(), bucketCount_, nullptr);
    }

    // The map deletes the iterators that are still alive when it goes, so their owners must end first.
    std::unique_ptr<StringMapIterator<Value>> NewIterator() const {
        std::unique_ptr<StringMapIterator<Value>> iterator(new (std::nothrow) StringMapIterator<Value>(*this));
        if (!iterator) NoteFailedAllocation();
        Verify(iterator != nullptr, kUnit);
        return iterator;
    }

    // Lets a range-based for drive a StringMapIterator.
    class Cursor {
    public:
        explicit Cursor(const stringmap& map) : iterator_(map.NewIterator()) { ++*this; }
        const Pair& operator*() const { return *iterator_->Current(); }
        void operator++() {
            if (iterator_ && !iterator_->Advance()) iterator_.reset();
        }
        bool operator==(std::default_sentinel_t) const { return !iterator_; }

    private:
        std::unique_ptr<StringMapIterator<Value>> iterator_;
    };

    Cursor begin() const { return Cursor(*this); }
    std::default_sentinel_t end() const { return {}; }

protected:
    virtual uint32_t Hash(const CountedString& key) const {
        return HashOf(key, [](uint8_t byte) { return CaseFoldTable[byte]; });
    }

    // The same bytes in the same encoding are the same text, which needs no folding to tell.
    virtual bool Equal(const CountedString& entryKey, const CountedString& key) const {
        if (entryKey.Encoding() == key.Encoding() && entryKey.View() == key.View()) return true;
        return entryKey.EqualsIgnoringCase(key);
    }

    // The whole hash: the map takes the bucket from it, and keeps it to tell most keys apart without comparing them.
    template <typename Fold>
    static uint32_t HashOf(const CountedString& key, Fold fold) {
        uint32_t hash = 0;
        for (uint8_t byte : key.View()) hash = hash * 31 + static_cast<int8_t>(fold(byte));
        return SpreadHash(hash);
    }

private:
    friend class StringMapIterator<Value>;

    static constexpr char kUnit[] = "stringmap";

    struct Entry {
        Pair pair;
        uint32_t hash;
        Entry* nextInBucket = nullptr;
        Entry* nextInOrder = nullptr;
    };

    // Most searches are for a name that the compile copied from the key itself, and so share its record, which no
    // comparison of the bytes can then deny.
    bool SameKey(const CountedString& entryKey, const CountedString& key) const {
        return entryKey.Storage() == key.Storage() || Equal(entryKey, key);
    }

    Value* FindValue(const CountedString& key) const { return buckets_ ? FindInBucket(Hash(key), key) : nullptr; }

    Value* FindInBucket(uint32_t hash, const CountedString& key) const {
        Entry* entry = FindEntry(hash, key);
        return entry ? &entry->pair.value : nullptr;
    }

    Entry* FindEntry(uint32_t hash, const CountedString& key) const {
        for (Entry* entry = buckets_[hash % bucketCount_]; entry; entry = entry->nextInBucket) {
            if (entry->hash == hash && SameKey(entry->pair.key, key)) return entry;
        }
        return nullptr;
    }

    void Link(Entry* entry) { entry->nextInBucket = std::exchange(buckets_[entry->hash % bucketCount_], entry); }

    // Without the memory the old buckets stay, and their chains only grow longer.
    void Relink(uint32_t bucketCount) {
        if (bucketCount >= PTRDIFF_MAX / sizeof(Entry*)) return;
        std::unique_ptr<Entry*[]> buckets(new (std::nothrow) Entry*[bucketCount]());
        if (!buckets) return NoteFailedAllocation();
        buckets_ = std::move(buckets);
        bucketCount_ = bucketCount;
        for (Entry* entry = firstEntry_; entry; entry = entry->nextInOrder) Link(entry);
    }

    void DeleteEntries() {
        while (firstEntry_) delete std::exchange(firstEntry_, firstEntry_->nextInOrder);
        lastEntry_ = nullptr;
        entryCount_ = 0;
    }

    uint32_t bucketCount_ = 256;
    uint32_t entryCount_ = 0;
    std::unique_ptr<Entry*[]> buckets_;  // made by the first insertion
    Entry* firstEntry_ = nullptr;
    Entry* lastEntry_ = nullptr;
    mutable StringMapIterator<Value>* firstIterator_ = nullptr;
};

// Starts before the oldest entry. It reaches entries that are added meanwhile, unless it has come to the end, which is
// also where an iterator over an empty map begins.
template <typename Value>
class StringMapIterator {
public:
    StringMapIterator(const StringMapIterator&) = delete;
    StringMapIterator& operator=(const StringMapIterator&) = delete;

    ~StringMapIterator() {
        StringMapIterator** link = &map_.firstIterator_;
        while (*link != this) link = &(*link)->nextIterator_;
        *link = nextIterator_;
    }

    // False at the end.
    bool Advance() {
        if (std::exchange(started_, true) && entry_) entry_ = entry_->nextInOrder;
        return entry_ != nullptr;
    }

    // Null before the first advance and at the end.
    const typename stringmap<Value>::Pair* Current() const { return started_ && entry_ ? &entry_->pair : nullptr; }

    CountedString Key() const { return Current() ? Current()->key : CountedString(); }

    bool Next(Value& value) {
        if (!Advance()) return false;
        value = Current()->value;
        return true;
    }

private:
    friend class stringmap<Value>;

    explicit StringMapIterator(const stringmap<Value>& map)
        : map_(map), entry_(map.firstEntry_), nextIterator_(std::exchange(map.firstIterator_, this)) {}

    const stringmap<Value>& map_;
    bool started_ = false;
    typename stringmap<Value>::Entry* entry_;
    StringMapIterator* nextIterator_;
};

// Keys are equal only with the same bytes and the same tag, as a script's string constants must be.
template <typename Value>
class CaseSensitiveStringMap : public stringmap<Value> {
public:
    using stringmap<Value>::stringmap;

protected:
    uint32_t Hash(const CountedString& key) const override {
        return this->HashOf(key, [](uint8_t byte) { return byte; });
    }

    bool Equal(const CountedString& entryKey, const CountedString& key) const override {
        return entryKey.Encoding() == key.Encoding() && entryKey.View() == key.View();
    }
};

}  // namespace qz
