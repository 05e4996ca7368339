// A PowerPC processor: a qemu-ppc process that shares its memory with this one and runs only while it is waited for.
// Whatever goes wrong with it, a crash of its code included, is thrown as std::runtime_error.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace qz::test {

// A value as that processor keeps it in memory.
template <typename Value>
class BigEndian {
public:
    BigEndian& operator=(Value value) {
        std::ranges::reverse_copy(std::bit_cast<Bytes>(value), bytes_.begin());
        return *this;
    }

    operator Value() const {
        Bytes reversed;
        std::ranges::reverse_copy(bytes_, reversed.begin());
        return std::bit_cast<Value>(reversed);
    }

    bool operator==(const BigEndian&) const = default;

private:
    using Bytes = std::array<uint8_t, sizeof(Value)>;
    Bytes bytes_;
};

class Emulator {
public:
    // As that processor sees it.
    using Address = uint32_t;

    // loader.s has these too. The registers take the first page.
    static constexpr Address kMemory = 0x20000000;
    static constexpr uint32_t kMemorySize = 16 * 1024 * 1024;
    static constexpr uint32_t kPageSize = 4096;

    struct Registers {
        std::array<BigEndian<uint32_t>, 32> r;
        std::array<BigEndian<double>, 32> f;
        BigEndian<Address> link;
        BigEndian<uint32_t> condition;
        BigEndian<Address> resumeAt;
    };

    // The memory starts as zeros. qemu does not notice what this process writes, so code must not change once it has
    // run.
    Emulator();
    Emulator(const Emulator&) = delete;
    ~Emulator() { ShutDown(); }

    // Runs from `address` until control comes to the gate.
    void RunFrom(Address address);
    Address Gate() const { return gate_; }

    Registers& Cpu() { return *reinterpret_cast<Registers*>(memory_); }
    uint8_t* Bytes(Address address, uint32_t length);

    template <typename Value = uint32_t>
    BigEndian<Value>& At(Address address) {
        return *reinterpret_cast<BigEndian<Value>*>(Bytes(address, sizeof(Value)));
    }

private:
    void Start();
    void WaitForGate();
    void ShutDown();

    uint8_t* memory_ = nullptr;
    int socket_ = -1;
    pid_t process_ = 0;
    Address gate_ = 0;
};

}  // namespace qz::test
