#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "core/CompileMemory.h"
#include "core/SmartRef.h"
#include "support/Heap.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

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

// Objects made before it opened, or too large for it, are the heap's, and go back there; its own go back with it. The
// round before the measured one leaves whatever the library sets up once, at first use, out of the count.
void MakeAndDropInAndOutOfAMemory() {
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
}

TEST(CompileMemory, GivesTheHeapBackItsOwnAndItsBlocksWhole) {
    MakeAndDropInAndOutOfAMemory();
    size_t before = test::HeapInUse();
    MakeAndDropInAndOutOfAMemory();
    EXPECT_EQ(test::HeapInUse(), before);
}

// A memory tells its objects by where they lie, so once it has ended, what the heap hands out in the room it gave back
// is the heap's again, and goes back there from within the next memory too. Each round's memory takes its blocks where
// the heap may have put the one before, and later the heap's own objects. The heap keeps a few freed blocks of each
// size in a cache of its own, which it counts as in use.
TEST(CompileMemory, LeavesItsRoomToTheHeapWhenItEnds) {
    for (int round = 0; round < 3; ++round) {
        {
            CompileMemory memory;
            std::vector<std::unique_ptr<Node>> kept;
            for (int i = 0; i < 100'000; ++i) kept.push_back(std::make_unique<Node>(i));
        }
        std::vector<std::unique_ptr<Node>> fromHeap;
        fromHeap.reserve(100'000);
        size_t before = test::HeapInUse();
        for (int i = 0; i < 100'000; ++i) fromHeap.push_back(std::make_unique<Node>(i));
        CompileMemory memory;
        fromHeap.clear();
        EXPECT_LT(test::HeapInUse(), before + 100 * sizeof(Node));
    }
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

// The sanitizer must see the compile's objects as the heap's: a freed one, the bytes past an object's end and the room
// not yet cut are out of bounds.
TEST(CompileMemory, ShowsTheSanitizerWhatIsFree) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "for the address sanitizer";
#else
    CompileMemory memory;
    struct Odd : CompileScoped {
        char bytes[13];
    };
    auto* odd = new Odd;
    const char* bytes = reinterpret_cast<const char*>(odd);
    EXPECT_FALSE(__asan_region_is_poisoned(odd, sizeof(Odd)));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes + sizeof(Odd)));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes + 64));
    delete odd;
    EXPECT_TRUE(__asan_address_is_poisoned(bytes));
#endif
}

}  // namespace
}  // namespace qz
