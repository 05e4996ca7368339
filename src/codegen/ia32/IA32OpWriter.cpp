#include "codegen/ia32/IA32OpWriter.h"

#include <climits>

#include "core/Assertion.h"

namespace qz {
namespace {

constexpr char kUnit[] = "IA32OpWriter";
constexpr uint8_t kTwoByteEscape = 0x0F;
constexpr int kRegisterBits = 3;
constexpr int kTopFieldBits = 2;

// The "/n" of the processor's manual: three more opcode bits, which stand where a register would.
constexpr IA32OpWriter::Register Extension(uint8_t digit) { return IA32OpWriter::Register{digit}; }

uint8_t Field(auto value, int bits, int checkLine) {
    auto number = static_cast<uint8_t>(value);
    return Verify(number >> bits == 0, kUnit, checkLine) ? number : 0;
}

// A ModRM byte and a SIB byte are both two bits, three bits and three bits.
uint8_t Pack(uint8_t top, uint8_t middle, uint8_t bottom) {
    return (top << kRegisterBits | middle) << kRegisterBits | bottom;
}

uint8_t ModRM(IA32OpWriter::Mod mod, IA32OpWriter::Register reg, IA32OpWriter::Register rm) {
    return Pack(Field(mod, kTopFieldBits, 521), Field(reg, kRegisterBits, 522), Field(rm, kRegisterBits, 523));
}

}  // namespace

void IA32OpWriter::Add(Mod mod, Register reg, Register rm) { FormM(0x03, mod, reg, rm); }
void IA32OpWriter::AddImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(0), rm, imm); }
void IA32OpWriter::AndImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(4), rm, imm); }

void IA32OpWriter::AndImm8(Mod mod, Register rm, int8_t imm) {
    FormM(0x83, mod, Extension(4), rm);
    Emit8(imm);
}

void IA32OpWriter::Cdq() { EmitOpcode(0x99); }
void IA32OpWriter::Cmp(Mod mod, Register reg, Register rm) { FormM(0x3B, mod, reg, rm); }
void IA32OpWriter::CmpImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(7), rm, imm); }
void IA32OpWriter::Idiv(Mod mod, Register rm) { FormM(0xF7, mod, Extension(7), rm); }
void IA32OpWriter::Imul(Mod mod, Register reg, Register rm) { FormEscapedM(0xAF, mod, reg, rm); }
void IA32OpWriter::Neg(Mod mod, Register rm) { FormM(0xF7, mod, Extension(3), rm); }
void IA32OpWriter::Nop() { EmitOpcode(0x90); }

void IA32OpWriter::OrWordImmIndexed(Mod mod, Register rm, Scale scale, Register index, Register base, uint16_t imm) {
    Emit8(kOperandSizePrefix);
    FormMS(0x81, mod, Extension(1), rm, scale, index, base);
    Emit16(imm);
}

void IA32OpWriter::Sete(Mod mod, Register rm) { FormEscapedM(0x94, mod, Extension(0), rm); }
void IA32OpWriter::Setl(Mod mod, Register rm) { FormEscapedM(0x9C, mod, Extension(0), rm); }
void IA32OpWriter::Setle(Mod mod, Register rm) { FormEscapedM(0x9E, mod, Extension(0), rm); }
void IA32OpWriter::Setne(Mod mod, Register rm) { FormEscapedM(0x95, mod, Extension(0), rm); }
void IA32OpWriter::Sub(Mod mod, Register reg, Register rm) { FormM(0x2B, mod, reg, rm); }
void IA32OpWriter::SubImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(5), rm, imm); }
void IA32OpWriter::Xor(Mod mod, Register reg, Register rm) { FormM(0x33, mod, reg, rm); }

void IA32OpWriter::Lea(Mod mod, Register reg, Register rm, int32_t disp) { FormM32(0x8D, mod, reg, rm, disp); }

void IA32OpWriter::MovImm(Register reg, int32_t imm) {
    EmitOpcodeReg(0xB8, reg);
    Emit32(imm);
}

void IA32OpWriter::MovLoad(Mod mod, Register reg, Register rm) { FormM(0x8B, mod, reg, rm); }
void IA32OpWriter::MovLoadDisp(Mod mod, Register reg, Register rm, int32_t disp) { FormM32(0x8B, mod, reg, rm, disp); }

void IA32OpWriter::MovLoadIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base) {
    FormMS(0x8B, mod, reg, rm, scale, index, base);
}

void IA32OpWriter::MovLoadByte(Mod mod, Register reg, Register rm) { FormM(0x8A, mod, reg, rm); }

void IA32OpWriter::MovLoadByteDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x8A, mod, reg, rm, disp);
}

void IA32OpWriter::MovLoadByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base) {
    FormMS(0x8A, mod, reg, rm, scale, index, base);
}

void IA32OpWriter::MovStore(Mod mod, Register reg, Register rm) { FormM(0x89, mod, reg, rm); }
void IA32OpWriter::MovStoreDisp(Mod mod, Register reg, Register rm, int32_t disp) { FormM32(0x89, mod, reg, rm, disp); }

void IA32OpWriter::MovStoreIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base) {
    FormMS(0x89, mod, reg, rm, scale, index, base);
}

void IA32OpWriter::MovStoreByte(Mod mod, Register reg, Register rm) { FormM(0x88, mod, reg, rm); }

void IA32OpWriter::MovStoreByteDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x88, mod, reg, rm, disp);
}

void IA32OpWriter::MovStoreByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base) {
    FormMS(0x88, mod, reg, rm, scale, index, base);
}

void IA32OpWriter::Pop(Register reg) { EmitOpcodeReg(0x58, reg); }
void IA32OpWriter::Push(Register reg) { EmitOpcodeReg(0x50, reg); }
void IA32OpWriter::PushImm(int32_t imm) { Form32(0x68, imm); }

void IA32OpWriter::CallIndirect(Mod mod, Register rm) { FormM(0xFF, mod, Extension(2), rm); }
void IA32OpWriter::CallRel(int32_t rel) { Form32(0xE8, rel); }
void IA32OpWriter::Je(int32_t rel) { FormEscaped32(0x84, rel); }
void IA32OpWriter::Jl(int32_t rel) { FormEscaped32(0x8C, rel); }
void IA32OpWriter::Jmp(int32_t rel) { Form32(0xE9, rel); }
void IA32OpWriter::Jne(int32_t rel) { FormEscaped32(0x85, rel); }
void IA32OpWriter::Ret() { EmitOpcode(0xC3); }

void IA32OpWriter::Faddp() { EmitOpcode2(0xDE, 0xC1); }
void IA32OpWriter::Fchs() { EmitOpcode2(0xD9, 0xE0); }
void IA32OpWriter::Fcompp() { EmitOpcode2(0xDE, 0xD9); }
void IA32OpWriter::Fdivp() { EmitOpcode2(0xDE, 0xF9); }
void IA32OpWriter::Ffree() { EmitOpcode2(0xDD, 0xC0); }
void IA32OpWriter::Fld1() { EmitOpcode2(0xD9, 0xE8); }
void IA32OpWriter::Fldz() { EmitOpcode2(0xD9, 0xEE); }
void IA32OpWriter::Fmulp() { EmitOpcode2(0xDE, 0xC9); }
void IA32OpWriter::FnstswAx() { EmitOpcode2(0xDF, 0xE0); }
void IA32OpWriter::Fsubp() { EmitOpcode2(0xDE, 0xE9); }

void IA32OpWriter::FldDouble(Mod mod, Register rm, int32_t disp) { FormM32(0xDD, mod, Extension(0), rm, disp); }
void IA32OpWriter::FldSingle(Mod mod, Register rm, int32_t disp) { FormM32(0xD9, mod, Extension(0), rm, disp); }
void IA32OpWriter::FstpDouble(Mod mod, Register rm, int32_t disp) { FormM32(0xDD, mod, Extension(3), rm, disp); }
void IA32OpWriter::FstpSingle(Mod mod, Register rm, int32_t disp) { FormM32(0xD9, mod, Extension(3), rm, disp); }

void IA32OpWriter::FildStack(Mod mod, Register rm) { FormStack(0xDB, mod, Extension(0), rm); }
void IA32OpWriter::FistpStack(Mod mod, Register rm) { FormStack(0xDB, mod, Extension(3), rm); }
void IA32OpWriter::FldcwStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(5), rm); }
void IA32OpWriter::FldDoubleStack(Mod mod, Register rm) { FormStack(0xDD, mod, Extension(0), rm); }
void IA32OpWriter::FldSingleStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(0), rm); }
void IA32OpWriter::FnstcwStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(7), rm); }
void IA32OpWriter::FstpDoubleStack(Mod mod, Register rm) { FormStack(0xDD, mod, Extension(3), rm); }
void IA32OpWriter::FstpSingleStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(3), rm); }

void IA32OpWriter::EmitOpcode(uint8_t op) { Emit8(op); }

// Two bytes in one append, the first lowest, as a word is stored.
void IA32OpWriter::EmitOpcode2(uint8_t op1, uint8_t op2) { Emit16(op1 | op2 << CHAR_BIT); }

void IA32OpWriter::EmitOpcodeReg(uint8_t op, Register reg) {
    Verify(op % (1 << kRegisterBits) == 0, kUnit, 506);
    Emit8(op + Field(reg, kRegisterBits, 507));
}

void IA32OpWriter::EmitModRM(Mod mod, Register reg, Register rm) { Emit8(ModRM(mod, reg, rm)); }

void IA32OpWriter::EmitSIB(Scale scale, Register index, Register base) {
    Emit8(Pack(Field(scale, kTopFieldBits, 537), Field(index, kRegisterBits, 538), Field(base, kRegisterBits, 539)));
}

void IA32OpWriter::FormM(uint8_t op, Mod mod, Register reg, Register rm) { EmitOpcode2(op, ModRM(mod, reg, rm)); }

void IA32OpWriter::FormM32(uint8_t op, Mod mod, Register reg, Register rm, int32_t word) {
    FormM(op, mod, reg, rm);
    Emit32(word);
}

void IA32OpWriter::FormMS(uint8_t op, Mod mod, Register reg, Register rm, Scale scale, Register index, Register base) {
    FormM(op, mod, reg, rm);
    EmitSIB(scale, index, base);
}

void IA32OpWriter::Form32(uint8_t op, int32_t word) {
    EmitOpcode(op);
    Emit32(word);
}

void IA32OpWriter::FormEscapedM(uint8_t op, Mod mod, Register reg, Register rm) {
    EmitOpcode2(kTwoByteEscape, op);
    EmitModRM(mod, reg, rm);
}

void IA32OpWriter::FormEscaped32(uint8_t op, int32_t word) {
    EmitOpcode2(kTwoByteEscape, op);
    Emit32(word);
}

void IA32OpWriter::FormStack(uint8_t op, Mod mod, Register extension, Register rm) {
    FormM(op, mod, extension, rm);
    if (rm == Register::esp) EmitSIB(Scale::x1, kNoIndex, Register::esp);
}

}  // namespace qz
