#include "codegen/CodePagePool.h"

#include <utility>

namespace qz {

platform::ExecutableMemory CodePagePool::Take(size_t length) {
    if (length > kSmallProgram) return platform::ExecutableMemory(length);
    platform::ExecutableMemory pages = std::move(kept_);
    if (pages && pages.Reopen(length)) return pages;
    return platform::ExecutableMemory(length, kSmallProgram);
}

// The pages wait writable and blank, so that the code of a program that is gone cannot run from them.
void CodePagePool::GiveBack(platform::ExecutableMemory pages) {
    if (pages.Room() == kSmallProgram && !kept_ && pages.Reopen(kSmallProgram)) kept_ = std::move(pages);
}

}  // namespace qz
