// The host with the C++ run-time's own operator new, in a process whose memory is really full. The other tests of the
// host make operator new fail while malloc still gives memory, which hides what the run-time itself needs to throw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

// Takes every block that malloc will give, down to the smallest, and never gives them back.
void FillMemory() {
    void* blocks = nullptr;
    for (size_t size = size_t(1) << 30; size >= sizeof blocks; size /= 2) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = blocks;
            blocks = block;
        }
    }
}

TEST(FullMemory, EndsAHostEntryThatCannotHaveEvenTheMemoryToThrow) {
    EXPECT_EXIT(
        {
            Host host;
            FillMemory();
            EndingIfMemoryRunsOut([] { return new char[64]; });
        },
        testing::ExitedWithCode(kOutOfMemoryStatus), "host: out of memory");
}

// What the host catches still comes as an exception, or as nil from the form that does not throw.
TEST(FullMemory, ThrowsWhereThereIsRoomToThrow) {
    Host host;
    size_t tooLarge = size_t(1) << 31;
    EXPECT_THROW(static_cast<void>(new char[tooLarge]), std::bad_alloc);
    EXPECT_EQ(new (std::nothrow) char[tooLarge], nullptr);
}

}  // namespace
}  // namespace qz::standin
