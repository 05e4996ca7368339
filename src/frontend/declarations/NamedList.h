// A list of declarations that can also be searched by name in constant time, without regard to letter case.
#pragma once

#include "core/stringmap.h"
#include "frontend/declarations/DeclarationRef.h"

namespace qz {

// Which declaration a repeated name stands for. The others stay in the list.
enum class RepeatedName { FirstWins, LastWins };

template <typename T, RepeatedName kRule>
class NamedList {
public:
    void Add(const CountedString& name, const DeclarationRef<T>& declaration) {
        list_.push_back(declaration);
        if (kRule == RepeatedName::LastWins || !index_.Contains(name)) index_.Insert(name, declaration.Get());
    }

    T* Find(const CountedString& name) const {
        T* const* found = index_.Find(name);
        return found ? *found : nullptr;
    }

    const DeclarationList<T>& All() const { return list_; }

private:
    // Most lists are short, and the map grows with the others.
    static constexpr uint32_t kInitialBuckets = 16;

    DeclarationList<T> list_;
    stringmap<T*> index_{kInitialBuckets};
};

}  // namespace qz
