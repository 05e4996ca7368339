// A crash ends the process before the test framework can say what was being tried.
#pragma once

namespace qz::test {

// Has the function called when the process crashes or a sanitizer ends it.
void CallOnCrash(void (*lastWords)());

}  // namespace qz::test
