#include <cstdlib>
#include <new>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

// More than the first exception of a thread takes: the thread's state for exceptions, and the exception itself.
constexpr size_t kRoomToThrow = 4096;

// MinGW's C++ run-time takes memory of its own to throw. The first exception on a thread makes the thread's state for
// exceptions, and aborts the process when malloc cannot give it. An exception that malloc cannot place goes to an
// emergency pool, whose lock is made the first time that it is taken; when that fails, the run-time throws again, and
// so on until the stack overflows. So the host throws only when there is room for it, and otherwise ends as it does
// when a built-in function runs out of memory.
void ThrowWhereThereIsRoom() {
    void* room = std::malloc(kRoomToThrow);
    if (!room) EndForWantOfMemory();
    std::free(room);
    throw std::bad_alloc();
}

}  // namespace

void PrepareForFullMemory() { std::set_new_handler(ThrowWhereThereIsRoom); }

}  // namespace qz::standin
