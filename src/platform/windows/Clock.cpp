#include "platform/Clock.h"

#include <windows.h>

namespace qz::platform {

uint32_t TickCount() { return GetTickCount(); }

}  // namespace qz::platform
