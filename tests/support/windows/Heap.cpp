#include "support/Heap.h"

#include <malloc.h>

namespace qz::test {

size_t HeapInUse() {
    size_t bytes = 0;
    for (_HEAPINFO block = {}; _heapwalk(&block) == _HEAPOK;) {
        if (block._useflag == _USEDENTRY) bytes += block._size;
    }
    return bytes;
}

}  // namespace qz::test
