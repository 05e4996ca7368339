#include "standin/host/Host.h"

namespace qz::standin {

// The C++ run-time of Linux throws std::bad_alloc from memory that it set aside when the process began.
void PrepareForFullMemory() {}

}  // namespace qz::standin
