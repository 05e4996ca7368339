/*
 * Runs PowerPC code in a qemu-ppc child process that shares one block of memory with this one.
 * Start makes the memory and a socket and spawns the child, whose first byte tells the constructor
 * that the gate's address is in the link register. From then on single bytes hand control over:
 * RunFrom stores the address to resume at, sends one and waits for the answer. Registers and
 * memory are to be used between these waits.
 */
#include "support/powerpc/Emulator.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace qz::test {
namespace {

// Only there so that code which loops for ever fails its test.
constexpr int kPatienceInMilliseconds = 60'000;

// 32 words, 32 doubles and 3 words make 128 + 256 + 12 bytes. BigEndian holds bytes, so there is
// no padding.
static_assert(sizeof(Emulator::Registers) == 396);

// Each emulator's memory is mapped over that of the one before. Under qemu-i386 new mappings get ever new addresses,
// and the address sanitizer leaves too few for that.
uint8_t* sparePlace = nullptr;

void Require(bool holds, const char* failure) {
    if (!holds) throw std::runtime_error(failure);
}

struct File {
    ~File() { close(descriptor); }
    int descriptor;
};

}  // namespace

Emulator::Emulator() {
    try {
        Start();
        WaitForGate();
    } catch (...) {
        // The destructor does not run when the constructor throws, so whatever Start has made is
        // released here.
        ShutDown();
        throw;
    }
    gate_ = Cpu().link;
}

void Emulator::Start() {
    const File memory = {memfd_create("powerpc", MFD_CLOEXEC)};
    Require(ftruncate(memory.descriptor, kMemorySize) == 0, "cannot make the PowerPC memory");
    uint8_t* place = std::exchange(sparePlace, nullptr);
    const int flags = MAP_SHARED | (place ? MAP_FIXED : 0);
    void* mapped = mmap(place, kMemorySize, PROT_READ | PROT_WRITE, flags, memory.descriptor, 0);
    Require(mapped != MAP_FAILED, "cannot map the PowerPC memory");
    memory_ = static_cast<uint8_t*>(mapped);

    int ends[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "cannot make a socket for qemu-ppc");
    socket_ = ends[0];
    const File farEnd = {ends[1]};

    char program[] = "qemu-ppc";
    char loader[] = QZ_POWERPC_LOADER;
    char* arguments[] = {program, loader, nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child finds the socket as its standard input and the memory file as its standard output.
    // Descriptors duplicated like this stay open across exec, unlike the originals.
    posix_spawn_file_actions_adddup2(&files, farEnd.descriptor, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, memory.descriptor, STDOUT_FILENO);
    const int error = posix_spawnp(&process_, program, &files, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    Require(error == 0, "cannot start qemu-ppc");
}

void Emulator::ShutDown() {
    if (process_ > 0) {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
    }
    if (socket_ >= 0) close(socket_);
    if (uint8_t* surplus = std::exchange(sparePlace, memory_)) munmap(surplus, kMemorySize);
}

void Emulator::RunFrom(Address address) {
    Cpu().resumeAt = address;
    const char token = 0;
    Require(send(socket_, &token, sizeof token, MSG_NOSIGNAL) == sizeof token, "qemu-ppc has gone");
    WaitForGate();
}

void Emulator::WaitForGate() {
    pollfd arrival = {socket_, POLLIN, 0};
    Require(poll(&arrival, 1, kPatienceInMilliseconds) == 1, "the PowerPC code does not end");
    char token;
    Require(read(socket_, &token, sizeof token) == sizeof token,
            gate_ ? "the PowerPC code has crashed" : "qemu-ppc did not start; is qemu-user installed?");
}

uint8_t* Emulator::Bytes(Address address, uint32_t length) {
    // An address below kMemory wraps to a huge offset and is refused too. Comparing with the
    // remaining size avoids a sum that could overflow.
    const uint32_t offset = address - kMemory;
    Require(offset < kMemorySize && length <= kMemorySize - offset, "an address outside the PowerPC memory");
    return memory_ + offset;
}

}  // namespace qz::test
