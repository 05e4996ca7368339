#include "platform/ThrowReserve.h"

namespace qz::platform {

// The run-time here throws from a pool of its own, which it set aside at start.
void RenewThrowReserve() {}

}  // namespace qz::platform
