// For the allocators of our own: they tell the address sanitizer which of their bytes are free, so that it catches a
// block used after its release, or beyond its end. Elsewhere the calls vanish.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(block, size)
#define ASAN_UNPOISON_MEMORY_REGION(block, size)
#endif

namespace qz {

// Whether those calls do anything: an allocator whose quick way skips them takes its slow way throughout then.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kPoisonsMemory = true;
#else
constexpr bool kPoisonsMemory = false;
#endif

}  // namespace qz
