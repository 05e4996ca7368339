// What a code generator knows of one register: the operands whose present value it holds, which saves loading them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "frontend/model/SymbolTable.h"

namespace qz {

class RegisterState {
public:
    bool IsFree() const { return count_ == 0; }
    bool Holds(Operand operand) const {
        return (filter_ & FilterBit(operand)) && std::find(holders_.begin(), End(), operand) != End();
    }

    std::span<const Operand> Holders() const { return {holders_.data(), static_cast<size_t>(count_)}; }
    bool HoldsShared() const { return sharedCount_ > 0; }

    // A holder too many goes unrecorded, which costs no more than a load. Tells whether it was recorded.
    bool AddHolder(Operand operand) {
        inUse = true;
        if (count_ == kMaxHolders) return false;
        holders_[count_++] = operand;
        filter_ |= FilterBit(operand);
        if (IsShared(operand)) ++sharedCount_;
        return true;
    }

    void Forget() {
        count_ = 0;
        filter_ = 0;
        sharedCount_ = 0;
    }

    // As a new one, without clearing the list, which only its count makes good.
    void Reset() {
        Forget();
        inUse = false;
        stamp = 0;
    }

    // Keeps the constants and the locals, which a store through a pointer cannot change.
    void ForgetGlobalsAndFields() {
        if (sharedCount_ == 0) return;
        int kept = 0;
        filter_ = 0;
        for (Operand held : std::span(holders_.data(), count_)) {
            if (IsShared(held)) continue;
            holders_[kept++] = held;
            filter_ |= FilterBit(held);
        }
        count_ = kept;
        sharedCount_ = 0;
    }

    // A global or a field, which a store through a pointer may change.
    static bool IsShared(Operand held) { return !held->isConstant && held->owner->scopeKind != ScopeKind::Routine; }

    bool inUse = false;  // the routine writes the register somewhere
    uint32_t stamp = 0;  // when it was last of use, by the generator's clock

private:
    static constexpr int kMaxHolders = 63;
    static constexpr int kFilterBits = 64;

    const Operand* End() const { return holders_.data() + count_; }

    // One of the filter's bits for each operand. A generator asks every register whether it holds an operand, and
    // most hold it not; the bits tell most of those at once, where the list would have to be read through. Operands
    // are aligned records, so a multiplication brings the bits of their addresses that differ to the top.
    static uint64_t FilterBit(Operand operand) {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(operand));
        return uint64_t{1} << (address * 0x9E3779B1u >> (32 - std::bit_width(uint32_t{kFilterBits - 1})));
    }

    std::array<Operand, kMaxHolders> holders_ = {};
    int count_ = 0;
    uint64_t filter_ = 0;  // the bits of the holders
    int sharedCount_ = 0;  // of the holders that are globals or fields, which a store through a pointer may change
};

}  // namespace qz
