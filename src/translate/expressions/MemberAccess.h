// What a name after a dot stands for, when it is read or called.
#pragma once

#include "frontend/model/SemBase.h"
#include "translate/routines/Overloads.h"

namespace qz {

// Always gives code. `expression` is null after an error in Super; `arguments` is null, one value or a list.
Value TranslateMemberAccess(const Value& expression, const Value& member, const Value& arguments, NameUseMode use);

}  // namespace qz
