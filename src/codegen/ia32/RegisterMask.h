// A set of general registers.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "codegen/ia32/IA32OpWriter.h"

namespace qz {

class RegisterMask {
public:
    using Register = IA32OpWriter::Register;

    constexpr RegisterMask() = default;
    constexpr RegisterMask(std::initializer_list<Register> registers) {
        for (Register reg : registers) bits_ |= Bit(reg);
    }

    static constexpr RegisterMask FromBits(uint32_t bits) { return RegisterMask(bits); }

    constexpr bool IsEmpty() const { return bits_ == 0; }

    // Of a mask that is not empty, the register of the lowest number and that of the highest.
    constexpr Register First() const { return Register(std::countr_zero(bits_)); }
    constexpr Register Last() const { return Register(std::bit_width(bits_) - 1); }

    constexpr bool Contains(Register reg) const { return bits_ & Bit(reg); }
    constexpr RegisterMask Without(RegisterMask other) const { return RegisterMask(bits_ & ~other.bits_); }
    constexpr RegisterMask Within(RegisterMask other) const { return RegisterMask(bits_ & other.bits_); }

private:
    constexpr explicit RegisterMask(uint32_t bits) : bits_(bits) {}
    static constexpr uint32_t Bit(Register reg) { return 1u << static_cast<int>(reg); }

    uint32_t bits_ = 0;
};

}  // namespace qz
