// The forms of operator new that do not throw, as this library's own.
//
// Those of the C++ run-time that is linked in call the throwing form and catch its std::bad_alloc. To throw, MinGW's
// run-time needs memory of its own: the first exception on a thread makes the thread's state for exceptions, and aborts
// the process when calloc cannot give it; an exception that malloc cannot place goes to an emergency pool, whose lock
// is made the first time it is taken, and when that fails the run-time throws again until the stack overflows. Through
// them a script that fills memory would end the whole process, where its run should get the exception for the failed
// allocation, or stop for want of memory when even that cannot be had. The host's new-handler does not reach this
// library's copy of the run-time, and a library must not end the process anyway. These go to malloc, as the throwing
// form does, and give nil where it does.

#include <cstdlib>
#include <new>

void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }

void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
