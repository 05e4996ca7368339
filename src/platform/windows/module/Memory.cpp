// What MinGW's C++ run-time needs of the heap to throw, and the forms of operator new that do not throw. Each library
// that the host loads links its own copy of that run-time, so each compiles this file in (qz_own_runtime in the build);
// the programs keep the run-time as it is.
//
// To throw, the run-time takes the exception from malloc, and on a thread's first throw it also makes the thread's
// state for exceptions, and aborts the process when that cannot be had. An exception that malloc cannot place goes to
// an emergency pool, whose lock is made with malloc the first time that it is taken; when that fails, the run-time
// throws an error of the lock, which goes the same way, and so on until the stack overflows, minutes later. So the
// throw that reports a full memory would itself end the process. Here a block is set aside while memory is plentiful
// and given back where a throw finds too little, so that the exception and the thread's state come from it; it is taken
// again once the exception is done with, and whenever the host calls in.

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/ThrowReserve.h"

namespace {

// More than a throw takes: the exception with the run-time's header, and the thread's state for exceptions.
constexpr size_t kRoomToThrow = 4096;

// Enough for several throws, and for telling the host of the failure, before memory comes back.
constexpr size_t kReserveSize = 64 * 1024;

// The host's status for want of memory.
constexpr int kOutOfMemoryStatus = 5;

constinit void* reserve = nullptr;

// At load, since a library's first throw may already come when memory is full; and again once memory has come back.
[[gnu::constructor]] void TakeReserve() {
    if (!reserve) reserve = std::malloc(kReserveSize);
}

bool HasRoomToThrow(size_t size) {
    void* room = std::malloc(kRoomToThrow + size);
    std::free(room);
    return room != nullptr;
}

[[noreturn]] void EndForWantOfMemory() {
    std::fputs("out of memory, even to report it\n", stderr);
    std::fflush(nullptr);
    std::_Exit(kOutOfMemoryStatus);
}

}  // namespace

void qz::platform::RenewThrowReserve() { TakeReserve(); }

// The build sends every call of these two, the run-time's own included, to the wrappers.
extern "C" void* __real___cxa_allocate_exception(size_t size) noexcept;
extern "C" void __real___cxa_free_exception(void* exception) noexcept;

// With not even the reserve left, the throw would spin or abort, and there is nothing else to do.
extern "C" void* __wrap___cxa_allocate_exception(size_t size) noexcept {
    TakeReserve();
    if (!HasRoomToThrow(size)) {
        if (!reserve) EndForWantOfMemory();
        std::free(reserve);
        reserve = nullptr;
    }
    return __real___cxa_allocate_exception(size);
}

extern "C" void __wrap___cxa_free_exception(void* exception) noexcept {
    __real___cxa_free_exception(exception);
    TakeReserve();
}

// The run-time's own forms call the throwing one and catch its std::bad_alloc, which would spend the reserve on what
// needs only an answer of nil. These go to malloc, as the throwing form does, and give nil where it does.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }

void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
