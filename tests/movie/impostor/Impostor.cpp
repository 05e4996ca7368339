// The entries of a QuickTime.qts that must never be called. The build chooses which of them it exports.

#include "core/Assertion.h"

extern "C" {

void theQuickTimeDispatcher() { qz::Verify(false, "impostor"); }

void QZDispatchConvention1() {}
void _CallComponent() {}
void _CallComponentFunctionWithStorage() {}

}  // extern "C"
