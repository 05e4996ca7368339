// What lets a debugger stop before each statement.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// When the script is compiled for a debugger, puts a call that announces the statement's line in front of its code.
Value AddDebuggerHook(const Value& statement);

}  // namespace qz
