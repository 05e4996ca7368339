#include "platform/Heap.h"

#include <malloc.h>

namespace qz::platform {

void ReturnFreePages() { _heapmin(); }

}  // namespace qz::platform
