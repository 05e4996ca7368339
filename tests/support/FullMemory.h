// A memory that is really full: every block that malloc gives is taken, down to the smallest, so that even the C++
// run-time finds nothing when it needs memory of its own. Nothing may allocate while it is full, a test's checks
// included.
#pragma once

#include <cstdlib>

namespace qz::test {

class FullMemory {
public:
    FullMemory() {
        for (size_t size = kLargestBlock; size >= sizeof(void*); size /= 2) {
            while (void* block = std::malloc(size)) {
                *static_cast<void**>(block) = blocks_;
                blocks_ = block;
            }
        }
    }
    ~FullMemory() { GiveBack(); }
    FullMemory(const FullMemory&) = delete;
    FullMemory& operator=(const FullMemory&) = delete;

    void GiveBack() {
        while (void* block = blocks_) {
            blocks_ = *static_cast<void**>(block);
            std::free(block);
        }
    }

private:
    static constexpr size_t kLargestBlock = size_t(1) << 30;

    void* blocks_ = nullptr;
};

}  // namespace qz::test
