#include "runtime/Strings.h"

#include <algorithm>
#include <cstddef>

#include "core/string.h"
#include "platform/Assembly.h"
#include "runtime/Exceptions.h"
#include "runtime/HotRoutines.h"
#include "runtime/Run.h"

namespace qz::runtime {

StringStorage* Input(StringStorage* prompt) {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    CountedString answer = run.Sink().Input(CountedString::Share(prompt).ToUTF8().View());
    answer.SetEncoding(UTF8Encoding);
    return answer.Detach();
}

void Print(StringStorage* text) {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    run.Sink().Print(CountedString::Share(text).ToUTF8().View());
}

StringStorage* RuntimeAddString(StringStorage* a, StringStorage* b) {
    StringStorage* joined = ConcatenateRecords(a, b);
    if (!joined && a && b && a->length > 0) RaiseNewException(BuiltInClass::OutOfMemoryException);
    return joined;
}

StringStorage* RuntimeBuildString(const char* bytes, int32_t length) {
    return CountedString({bytes, static_cast<size_t>(std::max(length, 0))}, UnknownEncoding).Detach();
}

#ifdef __SANITIZE_ADDRESS__

// The sanitizer cannot look into the quick ways below, so here the routines take the same steps in C++, and it catches
// a count that is kept in a record that was given back.
[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockString(StringStorage* string) { StringStorage::Retain(string); }

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeUnlockString(StringStorage* string) {
    StringStorage::Release(string);
}

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockUnlockStrings(StringStorage* added, StringStorage* dropped) {
    StringStorage::Retain(added);
    StringStorage::Release(dropped);
}

#else

namespace {

// A string's last reference goes by way of this, which the quick ways below reach by a jump, with the string in EAX
// and the stack as the script left it.
[[gnu::used, gnu::regparm(1)]] void ReleaseLastReference(StringStorage* string) asm("QzReleaseLastStringReference");

void ReleaseLastReference(StringStorage* string) { StringStorage::Release(string); }

// What the quick ways read.
static_assert(offsetof(StringStorage, referenceCount) == 0);
static_assert(kHotRoutineAlignment == 1 << 6);

}  // namespace

// A script locks and unlocks a string at nearly every step. A routine in C++ spends more on its prologue and its
// realigned stack than on the count, so these count in a handful of instructions that touch no stack, and leave only a
// record's last reference, which frees it, to C++. Each begins a block of its own, as the other hot routines do. A lock
// and an unlock of the string in EAX are written once, as macros of the assembler, for the single routines and the
// pair.
asm(R"(
    .macro QZ_LOCK_STRING done
    testl %eax, %eax
    jz \done
    addl $1, (%eax)
    .endm

    .macro QZ_UNLOCK_STRING done
    testl %eax, %eax
    jz \done
    cmpl $1, (%eax)
    je QzReleaseLastStringReference
    subl $1, (%eax)
    .endm

    .text
    .p2align 6
)" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockString") R"(
    movl 4(%esp), %eax          # the string
    QZ_LOCK_STRING 1f
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockString") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeUnlockString") R"(
    movl 4(%esp), %eax          # the string
    QZ_UNLOCK_STRING 1f
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeUnlockString") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockUnlockStrings") R"(
    movl 4(%esp), %eax          # the string that is stored
    QZ_LOCK_STRING 1f
1:  movl 8(%esp), %eax          # the string that it replaces
    QZ_UNLOCK_STRING 2f
2:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockUnlockStrings") R"(
    .purgem QZ_LOCK_STRING
    .purgem QZ_UNLOCK_STRING
)");

#endif

}  // namespace qz::runtime
