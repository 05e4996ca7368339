// The index is open addressing with linear probing. It doubles once it is more than half full, so a probe always ends.
#include "frontend/model/SymbolTable.h"

#include "core/CaseFolding.h"
#include "core/stringmap.h"
#include "frontend/model/NameMangler.h"

namespace qz {
namespace {

constexpr char kUnit[] = "InterRep";
constexpr size_t kFirstBucketCount = 17;

constinit uint32_t nextSerial = 0;

}  // namespace

SymbolTable::SymbolTable(ScopeKind kind, CountedString name, SmartRef<SymbolTable> parent)
    : parent_(std::move(parent)), kind_(kind), name_(std::move(name)), buckets_(kFirstBucketCount) {}

SymbolEntry* SymbolTable::Declare(const CountedString& name, const DataType& type, Release release) {
    return AddSymbol(name, type, frameSize_, release);
}

SymbolEntry* SymbolTable::DeclareTemporary(const CountedString& name, const DataType& type, Release release) {
    SymbolEntry* entry = AddEntry(name, type, frameSize_, release);
    entry->indexed = false;
    return entry;
}

SymbolEntry* SymbolTable::AddSymbol(const CountedString& name, const DataType& type, int32_t offset, Release release) {
    SymbolEntry* entry = AddEntry(name, type, offset, release);
    entry->hash = Hash(name);
    if (!Verify(!buckets_.empty(), kUnit, 163)) return entry;
    Insert(entry);
    if (++indexedCount_ > buckets_.size() / 2) Rehash(buckets_.size() * 2);
    return entry;
}

SymbolEntry* SymbolTable::AddEntry(const CountedString& name, const DataType& type, int32_t offset, Release release) {
    SymbolEntry* entry = symbols_.emplace_back(std::make_unique<SymbolEntry>()).get();
    entry->name = name;
    entry->qualifiedName = Qualify(name);
    entry->operand.owner = entry;
    entry->operand.type = type;
    entry->operand.isConstant = false;
    entry->offset = offset;
    entry->scopeKind = kind_;
    entry->release = release;
    entry->serial = nextSerial++;
    frameSize_ = std::max(frameSize_, offset + StorageSize(type));
    return entry;
}

SymbolTable::Found SymbolTable::Lookup(const CountedString& name) {
    const uint32_t hash = Hash(name);
    for (SymbolTable* scope = this; scope; scope = scope->parent_.Get()) {
        if (scope->indexedCount_ == 0 || !Verify(!scope->buckets_.empty(), kUnit, 318)) continue;
        if (SymbolEntry* entry = scope->BucketFor(name, hash)) return {entry, scope};
    }
    return {};
}

void SymbolTable::FreeBuckets() { buckets_ = decltype(buckets_)(); }

// Names that differ in their last digits, as count1 to count999 do, have sums that lie close together, and linear
// probing would run them into long clusters. The mixing at the end spreads them over the whole table.
uint32_t SymbolTable::Hash(const CountedString& name) {
    uint32_t hash = 0;
    for (uint8_t byte : name.View()) hash = hash * 31 + static_cast<int8_t>(FoldASCII(byte));
    return SpreadHash(hash);
}

CountedString SymbolTable::Qualify(const CountedString& name) const {
    if (kind_ == ScopeKind::Routine) return name;
    CountedString qualified = name;
    for (const SymbolTable* scope = this; scope; scope = scope->parent_.Get()) {
        qualified = JoinQualifiedName(scope->name_, qualified);
    }
    return qualified;
}

// The bucket that holds the name, or else the empty one where it belongs. Names compare with the hash's own folding,
// and only where the hashes agree.
SymbolEntry*& SymbolTable::BucketFor(const CountedString& name, uint32_t hash) {
    const size_t count = buckets_.size();
    size_t index = hash % count;
    while (SymbolEntry* entry = buckets_[index]) {
        if (entry->hash == hash && CompareIgnoringASCIICase(entry->name.View(), name.View()) == 0) break;
        index = index + 1 == count ? 0 : index + 1;
    }
    return buckets_[index];
}

void SymbolTable::Insert(SymbolEntry* entry) {
    SymbolEntry*& bucket = BucketFor(entry->name, entry->hash);
    if (!bucket) bucket = entry;
}

void SymbolTable::Rehash(size_t bucketCount) {
    buckets_.assign(bucketCount, nullptr);
    for (const auto& entry : symbols_) {
        if (entry->indexed) Insert(entry.get());
    }
}

SmartRef<SymbolTable> ScopeList::At(int number) const {
    return Verify(number >= 0 && number < Count(), kUnit) ? scopes_[number] : nullptr;
}

}  // namespace qz
