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

// The throwing form fails once this many more calls have succeeded.
int callsUntilFailure = -1;

void* AllocateOrThrow(size_t size) {
    if (callsUntilFailure >= 0 && callsUntilFailure-- == 0) throw std::bad_alloc();
    return Allocate(size);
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
    void ReportCompileError(CompileError error, const SourceRange&) override { lastError = error; }

    CompileOptions options;
    const std::string script{test::kEveryConstruct};
    int pollsLeft = INT32_MAX;
    CompileError lastError = {};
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

TEST_F(Leftovers, NoneOfACompileThatRanOutOfMemory) {
    callsUntilFailure = INT32_MAX;
    ASSERT_TRUE(Compiles(script));
    const int calls = INT32_MAX - std::exchange(callsUntilFailure, -1);

    for (int call = 0; call < calls; call += calls / 100) {
        lastError = {};
        callsUntilFailure = call;
        EXPECT_FALSE(Compiles(script)) << "failed at call " << call;
        EXPECT_EQ(lastError, CompileError::ParserStackOverflow) << "failed at call " << call;
    }
    EXPECT_TRUE(Compiles(script));
}

}  // namespace
}  // namespace qz

// Every form, since the address sanitizer does not build one upon another as the library does.
void* operator new(size_t size) { return qz::AllocateOrThrow(size); }
void* operator new[](size_t size) { return qz::AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return qz::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return qz::Allocate(size); }
void operator delete(void* block) noexcept { qz::Free(block); }
void operator delete[](void* block) noexcept { qz::Free(block); }
void operator delete(void* block, size_t) noexcept { qz::Free(block); }
void operator delete[](void* block, size_t) noexcept { qz::Free(block); }
