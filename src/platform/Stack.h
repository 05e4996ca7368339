// The bounds of the running thread's stack.
#pragma once

#include <cstdint>

namespace qz::platform {

// The lowest address to which the stack can grow, or 0 when the system does not say.
uintptr_t StackEnd();

}  // namespace qz::platform
