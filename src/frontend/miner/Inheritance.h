// Links the mined classes to their superclasses, which lays out their fields and numbers their methods and events.
//
// A subclass continues where its superclass ends: in the object's fields, in the virtual table and in the event table.
#pragma once

#include "frontend/declarations/DeclarationTable.h"

namespace qz {

// Links the classes of the table and of its modules. One whose superclass is not found stays as it is, and those that
// inherit in a circle get numbers that mean nothing; the parser reports both.
void MinerResolveSuperclasses(DeclarationTable& table);

}  // namespace qz
