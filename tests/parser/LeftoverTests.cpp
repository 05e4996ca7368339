// However a parse ends, nothing of the compile may stay alive: the lexer's and the parser's state is the process's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>

#include "codegen/codestorage.h"
#include "codegen/minilinker.h"
#include "frontend/lexer/Lexer.h"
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

// Either form fails once this many more calls have succeeded.
int callsUntilFailure = -1;

bool MemoryRunsOut() { return callsUntilFailure >= 0 && callsUntilFailure-- == 0; }

void* AllocateOrNull(size_t size) { return MemoryRunsOut() ? nullptr : Allocate(size); }

void* AllocateOrThrow(size_t size) {
    void* block = AllocateOrNull(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Free(void* block) {
    liveBlocks -= block != nullptr;
    std::free(block);
}

class Leftovers : public testing::Test, public CompileErrorSink {
protected:
    // The errors of one compile have room enough, so that keeping them takes no block.
    Leftovers() {
        options.errorSink = this;
        errors.reserve(kRoomForErrors);
    }

    bool Compiles(const std::string& source) {
        errors.clear();
        int before = liveBlocks;
        bool compiled = options.CompileScript(source.c_str()) != nullptr;
        int left = liveBlocks - before;
        EXPECT_EQ(left, 0) << "blocks outlive the compile of\n" << source;
        return compiled;
    }

    bool ShouldStopCompiling(int32_t, int32_t) override { return pollsLeft-- == 0; }
    void ReportCompileError(CompileError error, const SourceRange& range) override {
        lastError = error;
        errors.push_back({error, range.startLine});
    }

    static constexpr size_t kRoomForErrors = 100;

    CompileOptions options;
    const std::string script{test::kEveryConstruct};
    int pollsLeft = INT32_MAX;
    CompileError lastError = {};
    std::vector<std::pair<CompileError, int32_t>> errors;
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

// Each allocation of a compile in turn fails, whichever form asks: the compile says so once, at a line of the script,
// and nothing else; it fails no check and leaves nothing behind. As the line is the one in hand, over all the calls
// there are many. The standard library's stable algorithms do without the buffer that they ask for, and so the
// compile too.
TEST_F(Leftovers, NoneOfACompileThatRanOutOfMemory) {
    const int32_t lineEnds = std::ranges::count(script, '\n');
    std::set<int32_t> lines;
    for (int call = 0;; ++call) {
        callsUntilFailure = call;
        bool compiled = Compiles(script);
        bool failed = std::exchange(callsUntilFailure, -1) < 0;
        if (!failed) {
            EXPECT_TRUE(compiled);
            break;
        }
        if (compiled && errors.empty()) continue;
        EXPECT_FALSE(compiled) << "failed at call " << call;
        ASSERT_EQ(errors.size(), 1u) << "failed at call " << call;
        EXPECT_EQ(errors[0].first, CompileError::ParserStackOverflow) << "failed at call " << call;
        EXPECT_GE(errors[0].second, 0) << "failed at call " << call;
        EXPECT_LE(errors[0].second, lineEnds) << "failed at call " << call;
        lines.insert(errors[0].second);
    }
    EXPECT_GT(lines.size(), 10u);
}

// The link throws, for its caller to report, where a map that lost an entry would leave a routine unresolved.
TEST_F(Leftovers, NoneOfALinkThatRanOutOfMemory) {
    std::unique_ptr<runtime::RuntimeSymbolTable> table = runtime::BuildRuntimeSymbolTable();
    SmartRef<CompiledProgram> program = options.CompileScript(script.c_str());
    ASSERT_TRUE(table && program);

    const int before = liveBlocks;
    for (int call = 0;; ++call) {
        callsUntilFailure = call;
        std::unique_ptr<LinkedProgram> linked;
        bool threw = false;
        try {
            linked = MiniLinker::Link(program, *table);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        bool failed = std::exchange(callsUntilFailure, -1) < 0;
        if (!failed) {
            EXPECT_NE(linked, nullptr);
            break;
        }
        EXPECT_TRUE(threw) << "failed at call " << call;
        EXPECT_EQ(liveBlocks, before) << "blocks outlive the link that failed at call " << call;
    }
}

}  // namespace
}  // namespace qz

// Every form, since the address sanitizer does not build one upon another as the library does.
void* operator new(size_t size) { return qz::AllocateOrThrow(size); }
void* operator new[](size_t size) { return qz::AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return qz::AllocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return qz::AllocateOrNull(size); }
void operator delete(void* block) noexcept { qz::Free(block); }
void operator delete[](void* block) noexcept { qz::Free(block); }
void operator delete(void* block, size_t) noexcept { qz::Free(block); }
void operator delete[](void* block, size_t) noexcept { qz::Free(block); }
