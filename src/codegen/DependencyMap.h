// Which routines refer to which routines and classes: what a caller needs to tell whose code a change makes stale.
//
// The caller enters the routines that it wants watched, and the code generator notes what their code refers to.
#pragma once

#include "core/SimpleVector.h"
#include "core/string.h"
#include "core/stringmap.h"

namespace qz {

struct DependencyEntry {
    SimpleVector<CountedString> routines;  // those that refer to the entry's name, in the order noted
};

class DependencyMap {
public:
    // Null when the name has no entry.
    const DependencyEntry* Find(const CountedString& name) const { return entries_.Find(name); }

    // Null only when memory has run out, which the map reports.
    DependencyEntry* GetOrCreate(const CountedString& name) {
        if (!entries_.Contains(name)) entries_.Insert(name, {});
        return entries_.Find(name);
    }

private:
    stringmap<DependencyEntry> entries_;
};

}  // namespace qz
