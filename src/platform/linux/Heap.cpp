#include "platform/Heap.h"

#include <malloc.h>

namespace qz::platform {

void ReturnFreePages() { malloc_trim(0); }

}  // namespace qz::platform
