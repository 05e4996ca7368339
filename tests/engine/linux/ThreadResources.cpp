#include "engine/ThreadResources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qz::test {

// A thread keeps its stack, which is a mapping of its own, until it has been joined.
int CountThreadResources() {
    std::ifstream mappings("/proc/self/maps");
    return std::count(std::istreambuf_iterator<char>(mappings), {}, '\n');
}

}  // namespace qz::test
