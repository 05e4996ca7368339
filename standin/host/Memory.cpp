#include <cstdlib>
#include <new>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

// More than the first exception of a thread takes: the thread's state for exceptions, and the exception itself.
constexpr size_t kRoomToThrow = 4096;

}  // namespace

// Neither C++ run-time can be trusted to throw when malloc gives nothing. MinGW's takes memory of its own: the first
// exception on a thread makes the thread's state for exceptions, and aborts the process when malloc cannot give it; an
// exception that malloc cannot place goes to an emergency pool, whose lock is made the first time that it is taken, and
// when that fails the run-time throws again, and so on until the stack overflows. That of Linux throws from memory that
// it set aside when the process began, where the process began with that much to spare; else it ends in
// std::terminate. So the host throws only when there is room for it, and otherwise ends as it does when a built-in
// function runs out of memory.
void ThrowOutOfMemory() {
    void* room = std::malloc(kRoomToThrow);
    if (!room) EndForWantOfMemory();
    std::free(room);
    throw std::bad_alloc();
}

void PrepareForFullMemory() { std::set_new_handler(ThrowOutOfMemory); }

}  // namespace qz::standin
