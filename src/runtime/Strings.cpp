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
// record's last reference, which frees it, to C++. Each begins a block of its own, as the other hot routines do.
asm(".text\n.p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockString") R"(
    movl 4(%esp), %eax          # the string
    testl %eax, %eax
    jz 1f
    addl $1, (%eax)
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockString") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeUnlockString") R"(
    movl 4(%esp), %eax          # the string
    testl %eax, %eax
    jz 1f
    cmpl $1, (%eax)
    je QzReleaseLastStringReference
    subl $1, (%eax)
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeUnlockString") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockUnlockStrings") R"(
    movl 4(%esp), %eax          # the string that is stored
    testl %eax, %eax
    jz 1f
    addl $1, (%eax)
1:  movl 8(%esp), %eax          # the string that it replaces
    testl %eax, %eax
    jz 2f
    cmpl $1, (%eax)
    je QzReleaseLastStringReference
    subl $1, (%eax)
2:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockUnlockStrings"));

#endif

}  // namespace qz::runtime
