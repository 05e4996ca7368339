// The IA-32 instruction encoder: one method, one instruction.
//
// It makes no choices. Displacements, immediates and branch distances are 32 bits wide whatever their value, so that
// the generator knows every instruction's length beforehand and can patch any field afterwards.
#pragma once

#include <cstdint>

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

}  // namespace qz
