// What a code generator knows of one register: the operands whose present value it holds, which saves loading them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "frontend/model/SymbolTable.h"

namespace qz {

class RegisterState {
public:
    bool IsFree() const { return count_ == 0; }
    bool Holds(Operand operand) const { return std::find(holders_.begin(), End(), operand) != End(); }

    // A holder too many goes unrecorded, which costs no more than a load.
    void AddHolder(Operand operand) {
        if (count_ < kMaxHolders) holders_[count_++] = operand;
        inUse = true;
    }

    void Forget() { count_ = 0; }

    // Keeps the constants and the locals, which a store through a pointer cannot change.
    void ForgetGlobalsAndFields() {
        auto isShared = [](Operand held) { return !held->isConstant && held->owner->scopeKind != ScopeKind::Routine; };
        count_ = std::remove_if(holders_.begin(), holders_.begin() + count_, isShared) - holders_.begin();
    }

    bool inUse = false;  // the routine writes the register somewhere
    uint32_t stamp = 0;  // when it was last of use, by the generator's clock

private:
    static constexpr int kMaxHolders = 63;

    const Operand* End() const { return holders_.data() + count_; }

    std::array<Operand, kMaxHolders> holders_ = {};
    int count_ = 0;
};

}  // namespace qz
