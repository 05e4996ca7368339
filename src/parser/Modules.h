// Inside a Module block its variables go into a scope of its own, and the search for a declaration starts in its
// table. Modules do not nest.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

void ParserModuleStart(const Value& name);
void ParserModuleEnd();

}  // namespace qz
