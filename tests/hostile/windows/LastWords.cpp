/*
 * Runs a given callback on an unhandled exception, before the process ends.
 */
#include "hostile/LastWords.h"

#include <windows.h>

namespace qz::test {
namespace {

void (*onCrash)();

LONG WINAPI HandleCrash(EXCEPTION_POINTERS*) {
    onCrash();
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void CallOnCrash(void (*lastWords)()) {
    // Stored first, because the filter may run once installed.
    onCrash = lastWords;
    SetUnhandledExceptionFilter(HandleCrash);
}

}  // namespace qz::test
