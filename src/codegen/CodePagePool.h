// Pages for the code of small programs, kept from one program to the next by an engine that compiles again and again.
// Each program is written into the same pages in turn, which costs two changes of protection where pages of its own
// would cost a mapping, a fault for every page written and an unmapping. The pages are never writable and executable
// at once: they become writable again only for the next program's code, once the last one will not run again.
#pragma once

#include <cstddef>

#include "platform/ExecutableMemory.h"

namespace qz {

class CodePagePool {
public:
    // Writable pages for `length` bytes of code; empty when the system has none.
    platform::ExecutableMemory Take(size_t length);

    // The pages of a program that will not run again.
    void GiveBack(platform::ExecutableMemory pages);

private:
    // Programs up to this length share the pages; a longer one has pages of its own, which it gives back when it goes.
    static constexpr size_t kSmallProgram = 64 << 10;

    platform::ExecutableMemory kept_;
};

}  // namespace qz
