#include "platform/Stack.h"

#include <pthread.h>

namespace qz::platform {
namespace {

uintptr_t QueryStackEnd() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* end = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &end, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(end);
}

}  // namespace

uintptr_t StackEnd() {
    // For the main thread the C library has to read the process's whole memory map.
    thread_local const uintptr_t end = QueryStackEnd();
    return end;
}

}  // namespace qz::platform
