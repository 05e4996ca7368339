#pragma once

#include "core/stringmap.h"
#include "frontend/model/SemBase.h"

namespace qz {

// The names of the Class, Interface and Module blocks that one parse has met.
//
// A block is translated against what the miner filed under its name. For a second block of that name, or one that the
// miner missed, that would be somebody else's layout, so the parse cannot go on: a claim that fails has been reported.
//
// Types compare by class name, so a class or interface may not take a name that another has anywhere in the script,
// at top level or in a module: one of them would be read with the other's layout.
class BlockNames {
public:
    bool ClaimClass(const Value& name, bool isInterface);
    bool ClaimModule(const Value& name);

private:
    stringmap<bool> classes_;  // of every table, so not qualified with their module
    stringmap<bool> modules_;
};

}  // namespace qz
