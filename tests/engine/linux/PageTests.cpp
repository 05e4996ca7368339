// What compiles ask of the system's pages, seen in the faults that a page taken afresh costs when it is first touched.
//
// The heap belongs to the application that loads the plug-in. Whatever a compile does, the application's free blocks
// must still be there, in memory, when it comes back for them. And an engine that compiles one script after another
// writes each program's code into the pages of the last, rather than into pages that the system must map, fault in and
// unmap again every time.
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

using HostHeap = EngineTest;
using CodePages = EngineTest;

long MinorPageFaults() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Holes of whole pages between blocks that stay, as an application's heap has them after a while.
class FragmentedHeap {
public:
    static constexpr size_t kBlock = 16 << 10;
    static constexpr int kBlocks = 4096;  // 64 MB, half of it free

    FragmentedHeap() {
        for (int i = 0; i < kBlocks; ++i) blocks_.push_back(Touched(std::malloc(kBlock)));
        for (size_t i = 0; i < blocks_.size(); i += 2) std::free(std::exchange(blocks_[i], nullptr));
    }
    ~FragmentedHeap() {
        for (void* block : blocks_) std::free(block);
    }
    FragmentedHeap(const FragmentedHeap&) = delete;
    FragmentedHeap& operator=(const FragmentedHeap&) = delete;

    // Takes the holes again, and writes to every page of them.
    void FillTheHoles() {
        for (size_t i = 0; i < blocks_.size(); i += 2) blocks_[i] = Touched(std::malloc(kBlock));
    }

    static constexpr long kPagesInTheHoles = kBlocks / 2 * (kBlock / 4096);

private:
    static void* Touched(void* block) {
        if (block) std::memset(block, 1, kBlock);
        return block;
    }

    std::vector<void*> blocks_;
};

// Long enough to be a real compile, some hundreds of kilobytes.
std::string LongScript() {
    constexpr int kRoutines = 2000;
    std::string text;
    for (int n = 1; n <= kRoutines; ++n) {
        std::string name = "Step" + std::to_string(n);
        text += "Function " + name + "(count As Integer, text As String) As Integer\n";
        text += "  Dim i, total As Integer\n";
        text += "  For i = 1 To count\n";
        text += "    If i Mod 3 = 0 And text <> \"word\" Then total = total + i * " + std::to_string(n) + "\n";
        text += "  Next\n";
        text += "  If total > 100 Then text = Left(text, 2) + Str(total) + \"" + std::string(200, 'x') + "\"\n";
        text += "  Return total\n";
        text += "End Function\n";
    }
    return text + "Print Str(Step" + std::to_string(kRoutines) + "(7, \"more\"))\n";
}

TEST_F(HostHeap, ACompileLeavesTheApplicationsFreeBlocksInMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's heap holds freed blocks back, and gives new ones";
#endif
    std::string source = LongScript();
    ASSERT_GT(source.size(), size_t(300) << 10);
    FragmentedHeap heap;
    {
        Script script(source);
        script.Run();
        ASSERT_EQ(script.Printed(), Lines{"18000"});
    }

    long before = MinorPageFaults();
    heap.FillTheHoles();
    long faults = MinorPageFaults() - before;

    // What the compile still holds, or parted into pieces too small, is met again in fresh pages; not the holes.
    EXPECT_LT(faults, FragmentedHeap::kPagesInTheHoles / 8);
}

TEST_F(CodePages, AnEngineWritesEachProgramIntoThePagesOfTheLast) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's heap gives new pages for what it frees";
#endif
    constexpr int kCompiles = 200;
    Script script;
    auto compileAndRun = [&](int n) {
        script.SetSource("Dim total As Integer\ntotal = " + std::to_string(n) + " * 2\nPrint Str(total)");
        script.Run();
        return script.Printed().back() == std::to_string(n * 2);
    };
    ASSERT_TRUE(compileAndRun(0) && compileAndRun(1));

    long before = MinorPageFaults();
    int right = 0;
    for (int n = 0; n < kCompiles; ++n) right += compileAndRun(n);
    long faults = MinorPageFaults() - before;

    EXPECT_EQ(right, kCompiles);
    EXPECT_LT(faults, kCompiles / 4);
}

}  // namespace
}  // namespace qz::standin
