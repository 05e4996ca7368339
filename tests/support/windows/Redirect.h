#pragma once

namespace qz::test {

// Overwrites the start of a system function with a jump to `replacement`, for every caller in the process and for good.
void RedirectSystemFunction(const char* library, const char* name, void* replacement);

}  // namespace qz::test
