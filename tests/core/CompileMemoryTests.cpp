#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "core/CompileMemory.h"
#include "core/SmartRef.h"
#include "support/Heap.h"

namespace qz {
namespace {

struct Node : CompileScoped {
    explicit Node(int value) : value(value) {}
    int value;
    char padding[40] = {};
};

struct Large : CompileScoped {
    char bytes[4096] = {};
};

// What a compile drops it takes again, so that a compile that keeps making and dropping as much needs no more.
TEST(CompileMemory, TakesWhatWasFreedBeforeCuttingNewRoom) {
    CompileMemory memory;
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::unique_ptr<Node>> nodes;
        for (int i = 0; i < 1000; ++i) nodes.push_back(std::make_unique<Node>(i));
    }
    EXPECT_LE(memory.BlockBytes(), size_t(128) << 10);
}

// Objects made before it opened, or too large for it, are the heap's, and go back there; its own go back with it.
TEST(CompileMemory, GivesTheHeapBackItsOwnAndItsBlocksWhole) {
    size_t before = test::HeapInUse();
    auto early = std::make_unique<Node>(1);
    auto handle = MakeRef<Node>(2);
    {
        CompileMemory memory;
        auto large = std::make_unique<Large>();
        std::vector<std::unique_ptr<Node>> kept;
        for (int i = 0; i < 100'000; ++i) kept.push_back(std::make_unique<Node>(i));
        EXPECT_GT(memory.BlockBytes(), 100'000 * sizeof(Node));
        EXPECT_EQ(kept.back()->value, 99'999);

        early.reset();
        handle = nullptr;
        SmartRef<Node> inside = MakeRef<Node>(3);
        EXPECT_EQ(inside->value, 3);
        kept.clear();
        kept.shrink_to_fit();
    }
    EXPECT_EQ(test::HeapInUse(), before);
}

TEST(CompileMemory, ClosedMemoriesLeaveTheEnclosingOneCurrent) {
    CompileMemory outer;
    auto fromOuter = std::make_unique<Node>(1);
    Node* place = fromOuter.get();
    {
        CompileMemory inner;
        auto fromInner = std::make_unique<Node>(2);
        fromOuter.reset();  // goes back to the memory that gave it
        EXPECT_GT(inner.BlockBytes(), 0u);
    }
    auto again = std::make_unique<Node>(3);
    EXPECT_EQ(again.get(), place);
}

}  // namespace
}  // namespace qz
