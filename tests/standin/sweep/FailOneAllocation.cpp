// Loaded before the C library (LD_PRELOAD), this makes one allocation of a program fail. Every other allocation
// succeeds, so what the program then does is about that one failure alone. It counts every form of malloc and of
// operator new, from the program, its C++ run-time, the loader and the plug-ins alike.
//
// For a program such as qzrun, from the environment, counting from the start of main:
//
//     FAIL_ALLOCATION=N        the one to fail, from 1; without it nothing fails and nothing is counted
//     FAIL_ALLOCATION_NOTE=F   a file that is created when the Nth allocation comes, so that whoever runs the program
//                              can tell a run that got that far from one that needed fewer
//
// For a test in the process itself, by FailAllocationOf below, counting only what the code of one library asks for.
//
// Nothing here may allocate, and the real allocator is reached by the C library's own names for it.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

using MainFunction = int (*)(int, char**, char**);
using StartMainFunction = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);

// Zero while nothing is to fail.
std::atomic<long> allocationToFail{0};
std::atomic<long> allocationsCounted{0};
std::atomic<bool> reached{false};
const char* notePath = nullptr;
const char* onlyLibrary = nullptr;  // the end of its file name
MainFunction realMain = nullptr;

long FromDecimal(const char* text) {
    long value = 0;
    for (; text && *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
    return value;
}

bool IsInOnlyLibrary(const void* caller) {
    Dl_info info;
    if (!dladdr(caller, &info) || !info.dli_fname) return false;
    size_t length = std::strlen(info.dli_fname);
    size_t suffix = std::strlen(onlyLibrary);
    return length >= suffix && std::strcmp(info.dli_fname + length - suffix, onlyLibrary) == 0;
}

// Whether the allocation that `caller` asks for is the one to fail. The C library's callers read errno, as a real
// failure sets it.
bool FailsNow(const void* caller) {
    long target = allocationToFail.load(std::memory_order_relaxed);
    if (target == 0 || (onlyLibrary && !IsInOnlyLibrary(caller))) return false;
    if (allocationsCounted.fetch_add(1, std::memory_order_relaxed) + 1 != target) return false;
    reached = true;
    if (notePath) {
        int note = open(notePath, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (note >= 0) close(note);
    }
    errno = ENOMEM;
    return true;
}

// As the C++ run-time does it: a new-handler may make room, or throw.
void* NewOrThrow(size_t size, const void* caller) {
    void* block = FailsNow(caller) ? nullptr : __libc_malloc(size ? size : 1);
    while (!block) {
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
        block = __libc_malloc(size ? size : 1);
    }
    return block;
}

void* NewOrNull(size_t size, const void* caller) noexcept {
    try {
        return NewOrThrow(size, caller);
    } catch (...) {
        return nullptr;
    }
}

int CountingMain(int argc, char** argv, char** environment) {
    notePath = std::getenv("FAIL_ALLOCATION_NOTE");
    allocationToFail = FromDecimal(std::getenv("FAIL_ALLOCATION"));
    return realMain(argc, argv, environment);
}

}  // namespace

#define QZ_EXPORT __attribute__((visibility("default")))
#define QZ_CALLER __builtin_return_address(0)

// From now on the nth allocation that code of the library whose file name ends so asks for fails, counting from 1;
// 0 makes none fail. Says whether the one chosen before has come.
extern "C" QZ_EXPORT bool FailAllocationOf(const char* library, long nth) {
    bool came = reached.exchange(false);
    allocationToFail = 0;
    allocationsCounted = 0;
    onlyLibrary = library;
    allocationToFail = nth;
    return came;
}

extern "C" {

QZ_EXPORT void* malloc(size_t size) { return FailsNow(QZ_CALLER) ? nullptr : __libc_malloc(size); }

QZ_EXPORT void* calloc(size_t count, size_t size) { return FailsNow(QZ_CALLER) ? nullptr : __libc_calloc(count, size); }

// A realloc that only frees allocates nothing, and a failed one leaves the block as it was.
QZ_EXPORT void* realloc(void* block, size_t size) {
    if (block && size == 0) return __libc_realloc(block, 0);
    return FailsNow(QZ_CALLER) ? nullptr : __libc_realloc(block, size);
}

QZ_EXPORT void* memalign(size_t alignment, size_t size) {
    return FailsNow(QZ_CALLER) ? nullptr : __libc_memalign(alignment, size);
}

QZ_EXPORT void* aligned_alloc(size_t alignment, size_t size) {
    return FailsNow(QZ_CALLER) ? nullptr : __libc_memalign(alignment, size);
}

QZ_EXPORT int posix_memalign(void** block, size_t alignment, size_t size) {
    void* allocated = FailsNow(QZ_CALLER) ? nullptr : __libc_memalign(alignment, size);
    if (!allocated) return ENOMEM;
    *block = allocated;
    return 0;
}

QZ_EXPORT int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                                void (*loaderFini)(), void* stackEnd) {
    auto realStart = reinterpret_cast<StartMainFunction>(dlsym(RTLD_NEXT, "__libc_start_main"));
    realMain = main;
    return realStart(CountingMain, argc, argv, init, fini, loaderFini, stackEnd);
}

}  // extern "C"

// The C++ run-time's own forms call malloc from inside it, which would hide who asked.
QZ_EXPORT void* operator new(size_t size) { return NewOrThrow(size, QZ_CALLER); }
QZ_EXPORT void* operator new[](size_t size) { return NewOrThrow(size, QZ_CALLER); }
QZ_EXPORT void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, QZ_CALLER); }
QZ_EXPORT void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, QZ_CALLER); }
