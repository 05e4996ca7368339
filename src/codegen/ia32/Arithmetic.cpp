// Arithmetic, comparisons and conversions. Integer arithmetic wraps, and nothing here can trap.
#include "codegen/ia32/CGIA32.h"

namespace qz {
namespace {

// What fcompp leaves in the x87 status word. A NaN sets all three.
constexpr int32_t kStatusBelow = 0x0100;
constexpr int32_t kStatusUnordered = 0x0400;
constexpr int32_t kStatusEqual = 0x4000;

// In the x87 control word.
constexpr uint16_t kRoundTowardsZero = 0x0C00;

// The lengths of the instructions that a division jumps over.
constexpr int32_t kCdqLength = 1;
constexpr int32_t kDirectLength = 2;  // neg, xor, idiv and mov on registers alone
constexpr int32_t kMovImmLength = 5;
constexpr int32_t kJmpLength = 5;
constexpr int32_t kCmpImmLength = 6;
constexpr int32_t kJeLength = 6;

}  // namespace

// Operands a and b, in two different registers.
std::pair<CGIA32::Register, CGIA32::Register> CGIA32::LoadPair(const IRInstruction& instruction) {
    Register left = LoadOperand(instruction.a);
    Register right = LoadOperand(instruction.b, kAnyRegister.Without({left}));
    return {left, right};
}

void CGIA32::GenIntegerOperation(const IRInstruction& instruction, Binary operation) {
    auto [left, right] = LoadPair(instruction);
    ClearRegister(left);
    (this->*operation)(Direct, left, right);
    StoreOperand(left, instruction.c);
}

void CGIA32::GenFloatOperation(const IRInstruction& instruction, Nullary operation) {
    LoadFloat(instruction.a);
    LoadFloat(instruction.b);
    (this->*operation)();
    StoreFloat(instruction.c);
}

// idiv traps on a divisor of 0, and on -1 with the lowest Integer, so neither divisor reaches it. Whatever the
// divisor, a = (a \ b) * b + a Mod b.
//
//                quotient             remainder
//                cmp  divisor, -1
//                jne  other
//                neg  eax             xor  edx, edx
//                jmp  done
//     other:     cmp  divisor, 0
//                je   zero
//                cdq
//                idiv divisor
//                jmp  done
//     zero:      mov  eax, 0          mov  edx, eax
//     done:
void CGIA32::GenDivision(const IRInstruction& instruction, Division wanted) {
    const bool quotient = wanted == Division::Quotient;
    const int32_t divideLength = kCdqLength + kDirectLength + kJmpLength;
    const int32_t zeroLength = quotient ? kMovImmLength : kDirectLength;

    LoadOperand(instruction.a, {eax});
    Register divisor = LoadOperand(instruction.b, kAnyRegister.Without({eax, edx}));
    ClearRegister(eax);
    ClearRegister(edx);

    CmpImm(Direct, divisor, -1);
    Jne(kDirectLength + kJmpLength);
    quotient ? Neg(Direct, eax) : Xor(Direct, edx, edx);
    Jmp(kCmpImmLength + kJeLength + divideLength + zeroLength);

    CmpImm(Direct, divisor, 0);
    Je(divideLength);
    Cdq();
    Idiv(Direct, divisor);
    Jmp(zeroLength);
    quotient ? MovImm(eax, 0) : MovLoad(Direct, edx, eax);

    StoreOperand(quotient ? eax : edx, instruction.c);
}

void CGIA32::GenNegI(const IRInstruction& instruction) {
    Register value = LoadOperand(instruction.a);
    ClearRegister(value);
    Neg(Direct, value);
    StoreOperand(value, instruction.c);
}

void CGIA32::GenNegD(const IRInstruction& instruction) {
    LoadFloat(instruction.a);
    Fchs();
    StoreFloat(instruction.c);
}

void CGIA32::GenIntegerComparison(const IRInstruction& instruction, Unary setOnCondition) {
    auto [left, right] = LoadPair(instruction);
    Register result = AllocateRegister(kByteRegisters.Without({left, right}));
    Cmp(Direct, left, right);
    StoreCondition(setOnCondition, result, instruction.c);
}

void CGIA32::GenFloatEquality(const IRInstruction& instruction, Unary setOnCondition) {
    CompareFloats(instruction.a, instruction.b, kStatusEqual);
    StoreCondition(setOnCondition, eax, instruction.c);
}

void CGIA32::GenLTd(const IRInstruction& instruction) {
    CompareFloats(instruction.b, instruction.a, kStatusBelow);
    StoreCondition(&IA32OpWriter::Sete, eax, instruction.c);
}

// As Not (b < a), which is True with a NaN.
void CGIA32::GenLEd(const IRInstruction& instruction) {
    CompareFloats(instruction.a, instruction.b, kStatusBelow);
    StoreCondition(&IA32OpWriter::Setne, eax, instruction.c);
}

// Sets the zero flag when neither is a NaN and the second is below, or equal to, the first. Leaves eax free.
void CGIA32::CompareFloats(Operand first, Operand second, int32_t statusBit) {
    LoadFloat(first);
    LoadFloat(second);
    Fcompp();
    FnstswAx();
    ClearRegister(eax);
    AndImm(Direct, eax, statusBit | kStatusUnordered);
    CmpImm(Direct, eax, statusBit);
}

void CGIA32::StoreCondition(Unary setOnCondition, Register reg, Operand destination) {
    (this->*setOnCondition)(Direct, reg);
    AndImm8(Direct, reg, 1);
    StoreOperand(reg, destination);
}

void CGIA32::GenItoD(const IRInstruction& instruction) {
    Register value = LoadOperand(instruction.a);
    Push(value);
    FildStack(Indirect, esp);
    Pop(value);
    StoreFloat(instruction.c);
}

// fistp rounds as the control word says, so that is changed for one instruction. Meanwhile cx keeps the caller's.
void CGIA32::GenDtoI(const IRInstruction& instruction) {
    ClearRegister(ecx);
    reserved_ = {ecx};
    Push(ecx);
    FnstcwStack(Indirect, esp);
    Emit8(kOperandSizePrefix);
    MovLoadIndexed(Indirect, ecx, kIndexed, Scale::x1, kNoIndex, esp);
    OrWordImmIndexed(Indirect, kIndexed, Scale::x1, kNoIndex, esp, kRoundTowardsZero);
    FldcwStack(Indirect, esp);

    LoadFloat(instruction.a);
    Push(eax);  // only to make room
    FistpStack(Indirect, esp);
    Register result = AllocateRegister(kByteRegisters);
    Pop(result);
    StoreOperand(result, instruction.c);

    Emit8(kOperandSizePrefix);
    MovStoreIndexed(Indirect, ecx, kIndexed, Scale::x1, kNoIndex, esp);
    FldcwStack(Indirect, esp);
    Pop(ecx);
    reserved_ = {};
}

}  // namespace qz
