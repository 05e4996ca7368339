#pragma once

#include <cstddef>

namespace qz::test {

// The bytes that the process, plug-ins included, has taken from the C heap and not given back.
size_t HeapInUse();

}  // namespace qz::test
