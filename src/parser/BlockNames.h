// A Class, Interface or Module block is translated against what the miner filed under its name. For a second block of
// that name, or one that the miner missed, that would be somebody else's layout, so the parse cannot go on.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Whether the block that `name` heads is the one that the miner filed. If it is not, that has been reported.
bool ClaimClassName(const Value& name);
bool ClaimModuleName(const Value& name);

}  // namespace qz
