// A list of declarations that can also be searched by name in constant time, without regard to letter case.
#pragma once

#include "core/stringmap.h"
#include "frontend/declarations/DeclarationRef.h"

namespace qz {

// Most lists of declarations are short, and a map grows with the others.
constexpr BucketExponent kSmallMap{4};

// Which declaration a repeated name stands for. The others stay in the list.
enum class RepeatedName { FirstWins, LastWins };

template <typename T, RepeatedName kRule>
class NamedList {
public:
    explicit NamedList(BucketExponent size = kSmallMap) : index_(size) {}

    void Add(const CountedString& name, const DeclarationRef<T>& declaration) {
        list_.push_back(declaration);
        auto [entry, added] = index_.Emplace(name, {declaration.Get(), 0});
        if (!entry) return;
        if (!added && kRule == RepeatedName::LastWins) entry->declaration = declaration.Get();
        ++entry->count;
    }

    T* Find(const CountedString& name) const {
        const Entry* entry = index_.Find(name);
        return entry ? entry->declaration : nullptr;
    }

    int Count(const CountedString& name) const {
        const Entry* entry = index_.Find(name);
        return entry ? entry->count : 0;
    }

    const DeclarationList<T>& All() const { return list_; }

private:
    struct Entry {
        T* declaration;
        int count;  // of all that have the name
    };

    DeclarationList<T> list_;
    stringmap<Entry> index_;
};

}  // namespace qz
