// The IA-32 instruction encoder: one method, one instruction.
//
// It makes no choices. Displacements, immediates and branch distances are 32 bits wide whatever their value, so that
// the generator knows every instruction's length beforehand and can patch any field afterwards.
//
// Its methods are defined here, in the header: a code generator of a final class then calls its own outputs directly,
// and the bytes of an instruction go into its code without a call through the table for each of them.
#pragma once

#include <climits>
#include <cstdint>

#include "core/Assertion.h"

namespace qz {

class IA32OpWriter {
public:
    // In the byte forms the first four name al, cl, dl and bl.
    enum class Register : uint8_t { eax, ecx, edx, ebx, esp, ebp, esi, edi };

    // How the rm field of a ModRM byte is read. The form with an 8-bit displacement is never used.
    enum class Mod : uint8_t {
        Indirect = 0,   // [rm]
        Displaced = 2,  // [rm + displacement]
        Direct = 3,     // rm itself
    };

    enum class Scale : uint8_t { x1, x2, x4, x8 };

    // Register numbers that mean something else in some fields.
    static constexpr Register kIndexed = Register::esp;   // as a memory operand's rm: a SIB byte follows
    static constexpr Register kAbsolute = Register::ebp;  // as rm with Mod::Indirect: [displacement]
    static constexpr Register kNoIndex = Register::esp;   // as the index of a SIB byte

    static constexpr uint8_t kOperandSizePrefix = 0x66;

    // Lengths that fixups and branches are reckoned with.
    static constexpr int32_t kOpcodeLength = 1;
    static constexpr int32_t kOpcodeAndModRMLength = 2;
    static constexpr int32_t kConditionalJumpOpcodeLength = 2;
    static constexpr int32_t kFieldLength = 4;

    void Add(Mod mod, Register reg, Register rm);
    void AddImm(Mod mod, Register rm, int32_t imm);
    void AndImm(Mod mod, Register rm, int32_t imm);
    void AndImm8(Mod mod, Register rm, int8_t imm);
    void Cdq();
    void Cmp(Mod mod, Register reg, Register rm);
    void CmpImm(Mod mod, Register rm, int32_t imm);
    void Idiv(Mod mod, Register rm);
    void Imul(Mod mod, Register reg, Register rm);
    void Neg(Mod mod, Register rm);
    void Nop();
    void OrWordImmIndexed(Mod mod, Register rm, Scale scale, Register index, Register base, uint16_t imm);
    void Sete(Mod mod, Register rm);
    void Setl(Mod mod, Register rm);
    void Setle(Mod mod, Register rm);
    void Setne(Mod mod, Register rm);
    void Sub(Mod mod, Register reg, Register rm);
    void SubImm(Mod mod, Register rm, int32_t imm);
    void Xor(Mod mod, Register reg, Register rm);

    void Lea(Mod mod, Register reg, Register rm, int32_t disp);
    void MovImm(Register reg, int32_t imm);
    void MovLoad(Mod mod, Register reg, Register rm);
    void MovLoadDisp(Mod mod, Register reg, Register rm, int32_t disp);
    void MovLoadIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base);
    void MovLoadByte(Mod mod, Register reg, Register rm);
    void MovLoadByteDisp(Mod mod, Register reg, Register rm, int32_t disp);
    void MovLoadByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base);
    void MovStore(Mod mod, Register reg, Register rm);
    void MovStoreDisp(Mod mod, Register reg, Register rm, int32_t disp);
    void MovStoreIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base);
    void MovStoreByte(Mod mod, Register reg, Register rm);
    void MovStoreByteDisp(Mod mod, Register reg, Register rm, int32_t disp);
    void MovStoreByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index, Register base);
    void Pop(Register reg);
    void Push(Register reg);
    void PushImm(int32_t imm);

    // Distances count from the end of the instruction.
    void CallIndirect(Mod mod, Register rm);
    void CallRel(int32_t rel);
    void Je(int32_t rel);
    void Jl(int32_t rel);
    void Jmp(int32_t rel);
    void Jne(int32_t rel);
    void Ret();

    // The arithmetic computes st(1) op st(0) into st(1) and pops.
    void Faddp();
    void Fchs();
    void Fcompp();
    void Fdivp();
    void Ffree();
    void Fld1();
    void Fldz();
    void Fmulp();
    void FnstswAx();
    void Fsubp();

    void FldDouble(Mod mod, Register rm, int32_t disp);
    void FldSingle(Mod mod, Register rm, int32_t disp);
    void FstpDouble(Mod mod, Register rm, int32_t disp);
    void FstpSingle(Mod mod, Register rm, int32_t disp);

    // These take no displacement, and they alone supply the SIB byte that [esp] needs.
    void FildStack(Mod mod, Register rm);
    void FistpStack(Mod mod, Register rm);
    void FldcwStack(Mod mod, Register rm);
    void FldDoubleStack(Mod mod, Register rm);
    void FldSingleStack(Mod mod, Register rm);
    void FnstcwStack(Mod mod, Register rm);
    void FstpDoubleStack(Mod mod, Register rm);
    void FstpSingleStack(Mod mod, Register rm);

protected:
    ~IA32OpWriter() = default;

    virtual void Emit8(uint8_t value) = 0;
    virtual void Emit16(uint16_t value) = 0;
    virtual void Emit32(uint32_t value) = 0;

private:
    static constexpr char kUnit[] = "IA32OpWriter";
    static constexpr uint8_t kTwoByteEscape = 0x0F;
    static constexpr int kRegisterBits = 3;
    static constexpr int kTopFieldBits = 2;

    // The "/n" of the processor's manual: three more opcode bits, which stand where a register would.
    static constexpr Register Extension(uint8_t digit) { return Register{digit}; }

    static uint8_t Field(auto value, int bits, int checkLine) {
        auto number = static_cast<uint8_t>(value);
        return Verify(number >> bits == 0, kUnit, checkLine) ? number : 0;
    }

    // A ModRM byte and a SIB byte are both two bits, three bits and three bits.
    static uint8_t Pack(uint8_t top, uint8_t middle, uint8_t bottom) {
        return (top << kRegisterBits | middle) << kRegisterBits | bottom;
    }

    static uint8_t ModRM(Mod mod, Register reg, Register rm) {
        return Pack(Field(mod, kTopFieldBits, 521), Field(reg, kRegisterBits, 522), Field(rm, kRegisterBits, 523));
    }

    void EmitOpcode(uint8_t op);
    void EmitOpcode2(uint8_t op1, uint8_t op2);
    void EmitOpcodeReg(uint8_t op, Register reg);
    void EmitModRM(Mod mod, Register reg, Register rm);
    void EmitSIB(Scale scale, Register index, Register base);

    // The shapes of instruction, named for what follows the opcode: a ModRM byte (M), a SIB byte (S), a 32-bit word.
    void FormM(uint8_t op, Mod mod, Register reg, Register rm);
    void FormM32(uint8_t op, Mod mod, Register reg, Register rm, int32_t word);
    void FormMS(uint8_t op, Mod mod, Register reg, Register rm, Scale scale, Register index, Register base);
    void Form32(uint8_t op, int32_t word);
    void FormEscapedM(uint8_t op, Mod mod, Register reg, Register rm);
    void FormEscaped32(uint8_t op, int32_t word);
    void FormStack(uint8_t op, Mod mod, Register extension, Register rm);
};

inline void IA32OpWriter::Add(Mod mod, Register reg, Register rm) { FormM(0x03, mod, reg, rm); }
inline void IA32OpWriter::AddImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(0), rm, imm); }
inline void IA32OpWriter::AndImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(4), rm, imm); }

inline void IA32OpWriter::AndImm8(Mod mod, Register rm, int8_t imm) {
    FormM(0x83, mod, Extension(4), rm);
    Emit8(imm);
}

inline void IA32OpWriter::Cdq() { EmitOpcode(0x99); }
inline void IA32OpWriter::Cmp(Mod mod, Register reg, Register rm) { FormM(0x3B, mod, reg, rm); }
inline void IA32OpWriter::CmpImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(7), rm, imm); }
inline void IA32OpWriter::Idiv(Mod mod, Register rm) { FormM(0xF7, mod, Extension(7), rm); }
inline void IA32OpWriter::Imul(Mod mod, Register reg, Register rm) { FormEscapedM(0xAF, mod, reg, rm); }
inline void IA32OpWriter::Neg(Mod mod, Register rm) { FormM(0xF7, mod, Extension(3), rm); }
inline void IA32OpWriter::Nop() { EmitOpcode(0x90); }

inline void IA32OpWriter::OrWordImmIndexed(Mod mod, Register rm, Scale scale, Register index, Register base,
                                           uint16_t imm) {
    Emit8(kOperandSizePrefix);
    FormMS(0x81, mod, Extension(1), rm, scale, index, base);
    Emit16(imm);
}

inline void IA32OpWriter::Sete(Mod mod, Register rm) { FormEscapedM(0x94, mod, Extension(0), rm); }
inline void IA32OpWriter::Setl(Mod mod, Register rm) { FormEscapedM(0x9C, mod, Extension(0), rm); }
inline void IA32OpWriter::Setle(Mod mod, Register rm) { FormEscapedM(0x9E, mod, Extension(0), rm); }
inline void IA32OpWriter::Setne(Mod mod, Register rm) { FormEscapedM(0x95, mod, Extension(0), rm); }
inline void IA32OpWriter::Sub(Mod mod, Register reg, Register rm) { FormM(0x2B, mod, reg, rm); }
inline void IA32OpWriter::SubImm(Mod mod, Register rm, int32_t imm) { FormM32(0x81, mod, Extension(5), rm, imm); }
inline void IA32OpWriter::Xor(Mod mod, Register reg, Register rm) { FormM(0x33, mod, reg, rm); }

inline void IA32OpWriter::Lea(Mod mod, Register reg, Register rm, int32_t disp) { FormM32(0x8D, mod, reg, rm, disp); }

inline void IA32OpWriter::MovImm(Register reg, int32_t imm) {
    EmitOpcodeReg(0xB8, reg);
    Emit32(imm);
}

inline void IA32OpWriter::MovLoad(Mod mod, Register reg, Register rm) { FormM(0x8B, mod, reg, rm); }
inline void IA32OpWriter::MovLoadDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x8B, mod, reg, rm, disp);
}

inline void IA32OpWriter::MovLoadIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index,
                                         Register base) {
    FormMS(0x8B, mod, reg, rm, scale, index, base);
}

inline void IA32OpWriter::MovLoadByte(Mod mod, Register reg, Register rm) { FormM(0x8A, mod, reg, rm); }

inline void IA32OpWriter::MovLoadByteDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x8A, mod, reg, rm, disp);
}

inline void IA32OpWriter::MovLoadByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index,
                                             Register base) {
    FormMS(0x8A, mod, reg, rm, scale, index, base);
}

inline void IA32OpWriter::MovStore(Mod mod, Register reg, Register rm) { FormM(0x89, mod, reg, rm); }
inline void IA32OpWriter::MovStoreDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x89, mod, reg, rm, disp);
}

inline void IA32OpWriter::MovStoreIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index,
                                          Register base) {
    FormMS(0x89, mod, reg, rm, scale, index, base);
}

inline void IA32OpWriter::MovStoreByte(Mod mod, Register reg, Register rm) { FormM(0x88, mod, reg, rm); }

inline void IA32OpWriter::MovStoreByteDisp(Mod mod, Register reg, Register rm, int32_t disp) {
    FormM32(0x88, mod, reg, rm, disp);
}

inline void IA32OpWriter::MovStoreByteIndexed(Mod mod, Register reg, Register rm, Scale scale, Register index,
                                              Register base) {
    FormMS(0x88, mod, reg, rm, scale, index, base);
}

inline void IA32OpWriter::Pop(Register reg) { EmitOpcodeReg(0x58, reg); }
inline void IA32OpWriter::Push(Register reg) { EmitOpcodeReg(0x50, reg); }
inline void IA32OpWriter::PushImm(int32_t imm) { Form32(0x68, imm); }

inline void IA32OpWriter::CallIndirect(Mod mod, Register rm) { FormM(0xFF, mod, Extension(2), rm); }
inline void IA32OpWriter::CallRel(int32_t rel) { Form32(0xE8, rel); }
inline void IA32OpWriter::Je(int32_t rel) { FormEscaped32(0x84, rel); }
inline void IA32OpWriter::Jl(int32_t rel) { FormEscaped32(0x8C, rel); }
inline void IA32OpWriter::Jmp(int32_t rel) { Form32(0xE9, rel); }
inline void IA32OpWriter::Jne(int32_t rel) { FormEscaped32(0x85, rel); }
inline void IA32OpWriter::Ret() { EmitOpcode(0xC3); }

inline void IA32OpWriter::Faddp() { EmitOpcode2(0xDE, 0xC1); }
inline void IA32OpWriter::Fchs() { EmitOpcode2(0xD9, 0xE0); }
inline void IA32OpWriter::Fcompp() { EmitOpcode2(0xDE, 0xD9); }
inline void IA32OpWriter::Fdivp() { EmitOpcode2(0xDE, 0xF9); }
inline void IA32OpWriter::Ffree() { EmitOpcode2(0xDD, 0xC0); }
inline void IA32OpWriter::Fld1() { EmitOpcode2(0xD9, 0xE8); }
inline void IA32OpWriter::Fldz() { EmitOpcode2(0xD9, 0xEE); }
inline void IA32OpWriter::Fmulp() { EmitOpcode2(0xDE, 0xC9); }
inline void IA32OpWriter::FnstswAx() { EmitOpcode2(0xDF, 0xE0); }
inline void IA32OpWriter::Fsubp() { EmitOpcode2(0xDE, 0xE9); }

inline void IA32OpWriter::FldDouble(Mod mod, Register rm, int32_t disp) { FormM32(0xDD, mod, Extension(0), rm, disp); }
inline void IA32OpWriter::FldSingle(Mod mod, Register rm, int32_t disp) { FormM32(0xD9, mod, Extension(0), rm, disp); }
inline void IA32OpWriter::FstpDouble(Mod mod, Register rm, int32_t disp) { FormM32(0xDD, mod, Extension(3), rm, disp); }
inline void IA32OpWriter::FstpSingle(Mod mod, Register rm, int32_t disp) { FormM32(0xD9, mod, Extension(3), rm, disp); }

inline void IA32OpWriter::FildStack(Mod mod, Register rm) { FormStack(0xDB, mod, Extension(0), rm); }
inline void IA32OpWriter::FistpStack(Mod mod, Register rm) { FormStack(0xDB, mod, Extension(3), rm); }
inline void IA32OpWriter::FldcwStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(5), rm); }
inline void IA32OpWriter::FldDoubleStack(Mod mod, Register rm) { FormStack(0xDD, mod, Extension(0), rm); }
inline void IA32OpWriter::FldSingleStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(0), rm); }
inline void IA32OpWriter::FnstcwStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(7), rm); }
inline void IA32OpWriter::FstpDoubleStack(Mod mod, Register rm) { FormStack(0xDD, mod, Extension(3), rm); }
inline void IA32OpWriter::FstpSingleStack(Mod mod, Register rm) { FormStack(0xD9, mod, Extension(3), rm); }

inline void IA32OpWriter::EmitOpcode(uint8_t op) { Emit8(op); }

// Two bytes in one append, the first lowest, as a word is stored.
inline void IA32OpWriter::EmitOpcode2(uint8_t op1, uint8_t op2) { Emit16(op1 | op2 << CHAR_BIT); }

inline void IA32OpWriter::EmitOpcodeReg(uint8_t op, Register reg) {
    Verify(op % (1 << kRegisterBits) == 0, kUnit, 506);
    Emit8(op + Field(reg, kRegisterBits, 507));
}

inline void IA32OpWriter::EmitModRM(Mod mod, Register reg, Register rm) { Emit8(ModRM(mod, reg, rm)); }

inline void IA32OpWriter::EmitSIB(Scale scale, Register index, Register base) {
    Emit8(Pack(Field(scale, kTopFieldBits, 537), Field(index, kRegisterBits, 538), Field(base, kRegisterBits, 539)));
}

inline void IA32OpWriter::FormM(uint8_t op, Mod mod, Register reg, Register rm) {
    EmitOpcode2(op, ModRM(mod, reg, rm));
}

inline void IA32OpWriter::FormM32(uint8_t op, Mod mod, Register reg, Register rm, int32_t word) {
    FormM(op, mod, reg, rm);
    Emit32(word);
}

inline void IA32OpWriter::FormMS(uint8_t op, Mod mod, Register reg, Register rm, Scale scale, Register index,
                                 Register base) {
    FormM(op, mod, reg, rm);
    EmitSIB(scale, index, base);
}

inline void IA32OpWriter::Form32(uint8_t op, int32_t word) {
    EmitOpcode(op);
    Emit32(word);
}

inline void IA32OpWriter::FormEscapedM(uint8_t op, Mod mod, Register reg, Register rm) {
    EmitOpcode2(kTwoByteEscape, op);
    EmitModRM(mod, reg, rm);
}

inline void IA32OpWriter::FormEscaped32(uint8_t op, int32_t word) {
    EmitOpcode2(kTwoByteEscape, op);
    Emit32(word);
}

inline void IA32OpWriter::FormStack(uint8_t op, Mod mod, Register extension, Register rm) {
    FormM(op, mod, extension, rm);
    if (rm == Register::esp) EmitSIB(Scale::x1, kNoIndex, Register::esp);
}

}  // namespace qz
