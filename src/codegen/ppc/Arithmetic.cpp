// Arithmetic, comparisons and conversions. Integer arithmetic wraps, and nothing here can trap. Where the processor
// leaves a result undefined or differs from IA-32, as for a divisor of 0 or a Double out of the Integer range, the
// code gives what a script sees on IA-32.
#include "codegen/ppc/CGPPC.h"

namespace qz {
namespace {

// The high word of the Double 2^52, whose low word then counts in ones.
constexpr uint32_t kTwoToThe52High = 0x43300000;
constexpr uint32_t kSignBit = 0x80000000;

// The architecture counts bits from the top.
constexpr int32_t kLowestBit = 31;

// The high word of the Double 2^31, the least that is too large for an Integer. Its low word is 0.
constexpr uint32_t kTwoToThe31High = 0x41E00000;

// From a conditional branch, over the one instruction behind it.
constexpr int32_t kOverOneInstruction = 2 * PPCOpWriter::kWordLength;

}  // namespace

// Operands a and b, in that order.
std::pair<CGPPC::Register, CGPPC::Register> CGPPC::LoadPair(const IRInstruction& instruction) {
    Register first = LoadOperand(instruction.a);
    return {first, LoadOperand(instruction.b)};
}

void CGPPC::GenOperation(const IRInstruction& instruction, Bank bank, Binary operation) {
    auto [left, right] = LoadPair(instruction);
    Register result = AllocateRegister(bank);
    (this->*operation)(result, left, right);
    StoreOperand(result, instruction.c);
}

void CGPPC::GenSubI(const IRInstruction& instruction) {
    auto [left, right] = LoadPair(instruction);
    Register result = AllocateRegister(Bank::General);
    Subf(result, right, left);
    StoreOperand(result, instruction.c);
}

// divw leaves the quotient undefined for a divisor of 0, where the language wants 0:
//
//     divw  d, a, b
//     cmpwi cr0, b, 0
//     bne   done
//     li    d, 0
// done:
void CGPPC::GenDivI(const IRInstruction& instruction) {
    auto [dividend, divisor] = LoadPair(instruction);
    Register result = AllocateRegister(Bank::General);
    Divw(result, dividend, divisor);
    routine_.conditionRegisterUsed = true;
    Cmpwi(cr0, divisor, 0);
    Bc(BranchIf::Clear, ConditionBit::Equal, kOverOneInstruction);
    Li(result, 0);
    StoreOperand(result, instruction.c);
}

// As a - (a \ b) * b, which is a for a divisor of 0 whatever the quotient.
void CGPPC::GenMod(const IRInstruction& instruction) {
    auto [dividend, divisor] = LoadPair(instruction);
    Register result = AllocateRegister(Bank::General);
    Divw(result, dividend, divisor);
    Mullw(result, result, divisor);
    Subf(result, result, dividend);
    StoreOperand(result, instruction.c);
}

void CGPPC::GenNegation(const IRInstruction& instruction, Bank bank, Unary negate) {
    Register value = LoadOperand(instruction.a);
    Register result = AllocateRegister(bank);
    (this->*negate)(result, value);
    StoreOperand(result, instruction.c);
}

void CGPPC::GenComparison(const IRInstruction& instruction, Binary compare, Condition condition) {
    auto [left, right] = LoadPair(instruction);
    Register result = AllocateRegister(Bank::General);
    (this->*compare)(cr0, left, right);
    ReadCondition(result, condition);
    StoreOperand(result, instruction.c);
}

// Makes 0 or 1 of the last comparison, by rotating its bit to the bottom and masking off the rest.
void CGPPC::ReadCondition(Register reg, Condition condition) {
    routine_.conditionRegisterUsed = true;
    Mfcr(reg);
    Rlwinm(reg, reg, static_cast<int32_t>(condition.bit) + 1, kLowestBit, kLowestBit);
    if (condition.holdsIf == BranchIf::Clear) Xori(reg, reg, 1);
}

// There is no instruction for this. With its sign bit flipped the Integer is the unsigned a + 2^31, so it can be made
// the low word of a Double:
//
//     (2^52 + 2^31 + a) - (2^52 + 2^31)
void CGPPC::GenItoD(const IRInstruction& instruction) {
    Register value = LoadOperand(instruction.a);
    Register result = AllocateRegister(Bank::Floating);

    Xor(r0, r0, r0);
    StoreScratchWord(kTwoToThe52High, kScratchHigh);
    StoreScratchWord(kSignBit, kScratchLow);
    Lfd(f0, r1, kScratchHigh);

    Xoris(r0, value, kSignBit >> 16);
    Stw(r0, r1, kScratchLow);
    Lfd(result, r1, kScratchHigh);
    Fsub(result, result, f0);
    StoreOperand(result, instruction.c);
}

// Towards zero. What does not fit gives the lowest Integer, as on IA-32 and in constant folding. fctiwz gives that for
// a NaN and below the range, but the highest Integer above it, so those values are sent to the lowest:
//
//     fctiwz t, a
//     stfd   t, -8(r1)
//     lwz    d, -4(r1)
//     f0 = 2^31
//     fcmpu  cr0, a, f0
//     blt    done
//     lis    d, 0x8000
// done:
void CGPPC::GenDtoI(const IRInstruction& instruction) {
    Register value = LoadOperand(instruction.a);
    Register result = AllocateRegister(Bank::General);
    Register converted = AllocateRegister(Bank::Floating);
    Fctiwz(converted, value);
    Stfd(converted, r1, kScratchHigh);
    Lwz(result, r1, kScratchLow);
    ClearRegister(routine_.floating.states[converted]);

    StoreScratchWord(kTwoToThe31High, kScratchHigh);
    StoreScratchWord(0, kScratchLow);
    Lfd(f0, r1, kScratchHigh);
    routine_.conditionRegisterUsed = true;
    Fcmpu(cr0, value, f0);
    Bc(BranchIf::Set, ConditionBit::Less, kOverOneInstruction);
    Lis(result, kSignBit >> 16);
    StoreOperand(result, instruction.c);
}

}  // namespace qz
