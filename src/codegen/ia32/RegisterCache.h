// What the IA-32 generator knows of its registers, with an index from each operand to the registers that hold it.
//
// Nearly every instruction asks which register holds an operand, and stores forget the registers that held the old
// value; the index answers both with one look-up where each register's list would have to be asked in turn. The lists
// stay the record: a holder that its list has no room for is not indexed either, and the index is rebuilt from them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "codegen/RegisterState.h"
#include "codegen/ia32/RegisterMask.h"

namespace qz {

class RegisterCache {
public:
    using Register = IA32OpWriter::Register;

    // For the stamps and the marks of use. The holders change only through the cache, which keeps the index.
    RegisterState& StateOf(Register reg) { return states_[static_cast<int>(reg)]; }
    const RegisterState& StateOf(Register reg) const { return states_[static_cast<int>(reg)]; }

    // The registers that hold nothing.
    RegisterMask Free() const { return RegisterMask::FromBits(~occupied_ & kAllRegisters); }

    RegisterMask HoldersOf(Operand operand) const {
        const uint32_t slot = SlotHolding(operand);
        return RegisterMask::FromBits(slot == kNoSlot ? 0 : slots_[slot].registers);
    }

    void AddHolder(Register reg, Operand operand) {
        if (StateOf(reg).AddHolder(operand)) Index(operand, Bit(reg));
        occupied_ |= Bit(reg);
    }

    void Forget(Register reg) {
        RegisterState& state = StateOf(reg);
        for (Operand held : state.Holders()) Unindex(held, Bit(reg));
        state.Forget();
        occupied_ &= ~Bit(reg);
    }

    void ForgetAll() {
        for (RegisterState& state : states_) state.Forget();
        occupied_ = 0;
        ClearIndex();
    }

    // Keeps the constants and the locals, which a store through a pointer cannot change.
    void ForgetGlobalsAndFields() {
        for (int number = 0; number < kRegisterCount; ++number) {
            RegisterState& state = states_[number];
            if (!state.HoldsShared()) continue;
            for (Operand held : state.Holders()) {
                if (RegisterState::IsShared(held)) Unindex(held, uint8_t(1u << number));
            }
            state.ForgetGlobalsAndFields();
            if (state.IsFree()) occupied_ &= ~uint8_t(1u << number);
        }
    }

    // As a new one, for a routine that begins.
    void Reset() {
        for (RegisterState& state : states_) state.Reset();
        occupied_ = 0;
        ClearIndex();
    }

private:
    static constexpr int kRegisterCount = 8;
    static constexpr uint32_t kAllRegisters = (1u << kRegisterCount) - 1;

    // Room for several times the most holders that the lists can have, so that probes stay short and a rebuild comes
    // after many more holders than it copies. Forgotten holders keep their slots until the index is cleared, and the
    // index is rebuilt from the lists once half of its slots are taken.
    static constexpr uint32_t kSlotBits = 11;
    static constexpr uint32_t kSlotCount = 1u << kSlotBits;
    static constexpr uint32_t kMostTakenSlots = kSlotCount / 2;
    static constexpr uint32_t kNoSlot = kSlotCount;

    struct Entry {
        Operand operand = nullptr;
        uint16_t generation = 0;  // the entry counts only in the index's present generation
        uint8_t registers = 0;    // a bit for each register that holds the operand
    };

    static uint8_t Bit(Register reg) { return uint8_t(1u << static_cast<int>(reg)); }

    // Operands are aligned records, so a multiplication brings the bits of their addresses that differ to the top.
    static uint32_t SlotOf(Operand operand) {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(operand));
        return address * 0x9E3779B1u >> (32 - kSlotBits);
    }

    uint32_t SlotHolding(Operand operand) const {
        for (uint32_t slot = SlotOf(operand);; slot = (slot + 1) % kSlotCount) {
            const Entry& entry = slots_[slot];
            if (entry.generation != generation_) return kNoSlot;
            if (entry.operand == operand) return slot;
        }
    }

    void Index(Operand operand, uint8_t bit) {
        if (takenSlots_ >= kMostTakenSlots) Rebuild();
        for (uint32_t slot = SlotOf(operand);; slot = (slot + 1) % kSlotCount) {
            Entry& entry = slots_[slot];
            if (entry.generation != generation_) {
                entry = {operand, generation_, bit};
                ++takenSlots_;
                return;
            }
            if (entry.operand == operand) {
                entry.registers |= bit;
                return;
            }
        }
    }

    void Unindex(Operand operand, uint8_t bit) {
        const uint32_t slot = SlotHolding(operand);
        if (slot != kNoSlot) slots_[slot].registers &= ~bit;
    }

    // A new generation leaves every slot free. Once the count has gone round, the slots of old generations are
    // cleared, so that none of them can pass for the new one.
    void ClearIndex() {
        takenSlots_ = 0;
        if (++generation_ != 0) return;
        slots_.fill({});
        generation_ = 1;
    }

    void Rebuild() {
        ClearIndex();
        for (int number = 0; number < kRegisterCount; ++number) {
            for (Operand held : states_[number].Holders()) Index(held, uint8_t(1u << number));
        }
    }

    std::array<RegisterState, kRegisterCount> states_;
    std::array<Entry, kSlotCount> slots_ = {};
    uint8_t occupied_ = 0;  // a bit for each register that holds something
    uint16_t generation_ = 1;
    uint32_t takenSlots_ = 0;
};

}  // namespace qz
