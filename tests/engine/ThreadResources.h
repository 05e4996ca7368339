#pragma once

namespace qz::test {

// A number that rises with every thread of this process, and with whatever a thread that has ended still occupies.
int CountThreadResources();

}  // namespace qz::test
