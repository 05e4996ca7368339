#include "hostile/LastWords.h"

#include <csignal>
#include <initializer_list>

// Both sanitizers end by abort, after their own report. A block that is too large is refused, as by a full heap, which
// bounds the memory that a mutant can take in its few slices.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "abort_on_error=1:handle_segv=2:allocator_may_return_null=1:"
           "max_allocation_size_mb=64:quarantine_size_mb=16:malloc_context_size=4";
}

extern "C" [[gnu::visibility("default")]] const char* __ubsan_default_options() { return "abort_on_error=1"; }

namespace qz::test {
namespace {

void (*onCrash)();

void HandleCrash(int signal) {
    std::signal(signal, SIG_DFL);
    onCrash();
    std::raise(signal);
}

}  // namespace

void CallOnCrash(void (*lastWords)()) {
    onCrash = lastWords;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT}) std::signal(signal, HandleCrash);
}

}  // namespace qz::test
