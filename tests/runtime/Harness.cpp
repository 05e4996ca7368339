/*
 * Runs test actions inside a run, calls them from assembled frames that carry landing blocks, and
 * counts or refuses memory. Execute and CallFrom leave the action in nextAction, where the
 * assembled caller reaches it through CallNextAction. The replaced operators put a tag in front of
 * each block, which lets RunScript compare the counted live blocks before and after a run.
 */
#include "Harness.h"

#include <cstdlib>
#include <new>

// bool Caller(void (*callee)(), ObjectHeader** caught), which tells whether the call landed in the handler.
// The variable is the farthest local, and the frame is taken down by its size, so a wrong esp cannot go unnoticed.
asm(R"(
    .macro caller name, locals, arguments, marker, near, far
\name:
    push %ebp
    mov %esp, %ebp
    mov $\locals / 4, %ecx
1:  push $0
    loop 1b
    .if \arguments
    push $0
    .endif
    call *8(%ebp)
    .if \arguments
    .byte 0x81, 0xC4
    .long 4
    .endif
    .byte 0xEB, 0x17
    .long \marker
    .short \near, 0
    .long \far
    .byte 0x81, 0xC4
    .long 4 * \arguments
    .byte 0xE9
    .long 2f - . - 4
    xor %eax, %eax
    jmp 3f
2:  mov $1, %eax
3:  mov 12(%ebp), %ecx
    pop (%ecx)
    add $\locals - 4, %esp
    pop %ebp
    ret
    .endm

    .text
    caller with_handler, 8, 1, 0x411, -8, 0
    caller with_far_variable, 40000, 1, 0x411, 0, -40000
    caller without_variable, 8, 1, 0x411, 0, 0
    caller without_arguments, 8, 0, 0x411, -8, 0
    caller without_handler, 8, 1, 0, 0, 0
end_of_callers:
)");

namespace qz::test {

using Caller = bool(void (*callee)(), ObjectHeader** caught);
// A plain return jumps 0x17 bytes over the landing block: 4 for the marker, 4 for the near offset
// with its filler, 4 for the far offset, 6 to drop the arguments and 5 to jump to label 2, which
// makes 23. A change to the block must change that distance too.
[[gnu::visibility("hidden")]] Caller WithHandler asm("with_handler");
[[gnu::visibility("hidden")]] Caller WithFarVariable asm("with_far_variable");
[[gnu::visibility("hidden")]] Caller WithoutVariable asm("without_variable");
[[gnu::visibility("hidden")]] Caller WithoutArguments asm("without_arguments");
[[gnu::visibility("hidden")]] Caller WithoutHandler asm("without_handler");
// Execute gives the run the range from WithHandler up to here, so with_handler has to stay first
// and this label last.
[[gnu::visibility("hidden")]] Caller EndOfCallers asm("end_of_callers");

namespace {

// Read once as CallNextAction starts, so a nested CallFrom may overwrite it without restoring it.
// Threads share it, so two must not use the harness at once.
const Action* nextAction = nullptr;
void CallNextAction() { (*nextAction)(); }

// Precedes every block of `new`, so that `delete` knows which ones Heap counts.
struct alignas(8) BlockHeader {
    bool isCounted;
};

void* Allocate(size_t size, bool isCounted) {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) std::abort();
    Heap::liveBlocks += isCounted;
    header->isCounted = isCounted;
    // The header takes 8 bytes because of its alignment, so the block behind it stays aligned to
    // 8.
    return header + 1;
}

}  // namespace

void RecordingSink::ReportRuntimeError(RuntimeErrorCode code, int32_t line) {
    events.push_back("error " + std::to_string(static_cast<int>(code)) + " at " + std::to_string(line));
}

void RecordingSink::Print(std::string_view text) {
    events.emplace_back(text);
    onPrint();
}

CountedString RecordingSink::Input(std::string_view prompt) {
    events.emplace_back(prompt);
    return answer;
}

AfterPause RecordingSink::Pause() {
    events.push_back("pause");
    return onPause();
}

void Execute(RunRecord& run, const Action& body) {
    nextAction = &body;
    run.Execute(CallNextAction, {reinterpret_cast<uint8_t*>(WithHandler), reinterpret_cast<uint8_t*>(EndOfCallers)});
}

Events RunScript(const Action& body) {
    int liveBefore = Heap::liveBlocks;
    RecordingSink sink;
    RunRecord run(sink);
    Execute(run, body);
    // Compared while the run record still exists, so the blocks must be back when Execute ends,
    // not just after the destructor.
    EXPECT_EQ(Heap::liveBlocks, liveBefore);
    return sink.events;
}

Landing CallFrom(CallSite site, const Action& action) {
    // In the order of CallSite, whose value is the index.
    Caller* callers[] = {WithHandler, WithFarVariable, WithoutVariable, WithoutArguments, WithoutHandler};
    Landing landing;
    nextAction = &action;
    // The caller writes its variable out on both paths, so without a landing the exception is
    // null.
    landing.landed = callers[static_cast<int>(site)](CallNextAction, &landing.exception);
    return landing;
}

std::string RaisedBy(const Action& action) {
    ObjectHeader* exception = CallFrom(CallSite::Handler, action).exception;
    if (!exception) return "";
    std::string name(CountedString::Share(exception->classRecord->name).View());
    RuntimeUnlockObject(exception);
    return name;
}

ClassRecord* NewClass(ObjectRoutine finaliser, ClassRecord* superclass, int32_t interfaces) {
    ClassRecord* record = RuntimeNewClass(superclass, 0, interfaces, 0, 0, 1);
    record->instanceSize = sizeof(Node);
    record->initialiser = [](ObjectHeader*) {};
    record->finaliser = finaliser;
    return record;
}

}  // namespace qz::test

using qz::test::Heap;

void* operator new(size_t size) { return qz::test::Allocate(size, false); }

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    // Refused requests are counted too. With allocations at 10 and failFrom at 11, the next
    // request may succeed and the ones after it fail until failFrom is raised.
    if (Heap::allocations++ >= Heap::failFrom || size > Heap::largestBlock) return nullptr;
    return qz::test::Allocate(size, true);
}

void operator delete(void* block) noexcept {
    if (!block) return;
    auto* header = static_cast<qz::test::BlockHeader*>(block) - 1;
    Heap::liveBlocks -= header->isCounted;
    std::free(header);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }
