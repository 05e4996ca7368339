#pragma once

#include "core/stringmap.h"
#include "frontend/model/SemBase.h"

namespace qz {

// The names of the Class, Interface and Module blocks that one parse has met.
//
// A block is translated against what the miner filed under its name. For a second block of that name, or one that the
// miner missed, that would be somebody else's layout, so the parse cannot go on: a claim that fails has been reported.
class BlockNames {
public:
    bool ClaimClass(const Value& name, bool isInterface);
    bool ClaimModule(const Value& name);

private:
    stringmap<bool> classes_;  // qualified with their module
    stringmap<bool> modules_;
};

}  // namespace qz
