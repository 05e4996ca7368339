#pragma once

#include <cstddef>

namespace qz::test {

// The size of this process's executable pages that belong to no file, as those of a linked script do.
size_t CountExecutableBytes();

}  // namespace qz::test
