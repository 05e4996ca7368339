// However a parse ends, nothing of the compile may stay alive: the lexer's and the parser's state is the process's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "codegen/codestorage.h"
#include "frontend/model/CompileOptions.h"
#include "support/EveryConstruct.h"

namespace qz {
namespace {

// Of operator new, from which come all values, instructions, symbols and declarations, and so all holders of strings.
int liveBlocks = 0;

void* Allocate(size_t size) {
    ++liveBlocks;
    return std::malloc(size);
}

void Free(void* block) {
    liveBlocks -= block != nullptr;
    std::free(block);
}

class Leftovers : public testing::Test, public CompileErrorSink {
protected:
    Leftovers() { options.errorSink = this; }

    bool Compiles(const std::string& source) {
        int before = liveBlocks;
        bool compiled = options.CompileScript(source.c_str()) != nullptr;
        int left = liveBlocks - before;
        EXPECT_EQ(left, 0) << "blocks outlive the compile of\n" << source;
        return compiled;
    }

    bool ShouldStopCompiling(int32_t, int32_t) override { return pollsLeft-- == 0; }
    void ReportCompileError(CompileError, const SourceRange&) override {}

    CompileOptions options;
    const std::string script{test::kEveryConstruct};
    int pollsLeft = INT32_MAX;
};

TEST_F(Leftovers, NoneOfAnAcceptedParse) {
    EXPECT_TRUE(Compiles(script));
    EXPECT_FALSE(Compiles(script + "nosuch = last + 1\n"));
}

TEST_F(Leftovers, NoneOfAFailedParse) {
    for (const std::string& source : test::ScriptsCutShort()) EXPECT_FALSE(Compiles(source)) << source;
    EXPECT_FALSE(Compiles(script + "last = " + std::string(10'000, '(')));
}

TEST_F(Leftovers, NoneOfAStoppedParse) {
    ASSERT_TRUE(Compiles(script));
    int pollCount = INT32_MAX - pollsLeft;
    ASSERT_GT(pollCount, 0);
    for (int poll = 0; poll < pollCount; ++poll) {
        pollsLeft = poll;
        EXPECT_FALSE(Compiles(script)) << "stopped at poll " << poll;
    }
}

}  // namespace
}  // namespace qz

// Every form, since the address sanitizer does not build one upon another as the library does.
void* operator new(size_t size) { return qz::Allocate(size); }
void* operator new[](size_t size) { return qz::Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return qz::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return qz::Allocate(size); }
void operator delete(void* block) noexcept { qz::Free(block); }
void operator delete[](void* block) noexcept { qz::Free(block); }
void operator delete(void* block, size_t) noexcept { qz::Free(block); }
void operator delete[](void* block, size_t) noexcept { qz::Free(block); }
