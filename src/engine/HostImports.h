// Asking the host for what it lends to a script, and adding that to an engine's imports.
#pragma once

#include "engine/QZScriptInterface.h"

namespace qz {

// The built-in functions that the host implements. One that it lacks stays undeclared.
void RegisterBuiltins(QZScriptInterface& engine);

// For a start of the plug-in, whose host may not be the one that the built-ins were found in.
void ForgetBuiltins();

// Every method and property of the object's class that is not Private.
void ImportMembers(host::HostObject* context, QZScriptInterface& engine);

}  // namespace qz
