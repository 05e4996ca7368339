// The PowerPC instruction encoder: one method, one big-endian word in a buffer of fixed size.
//
// It makes no choices and checks no operand: a value that is too wide is cut to its field. So Lis and Ori can both be
// handed more than their 16 bits, and whoever computes a displacement must see that it fits. The buffer grows as it
// fills, up to the size that it was made with.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qz {

class PPCOpWriter {
public:
    // 0 to 31. The instruction decides whether it is a general or a floating one.
    using Register = int32_t;

    // 0 to 7.
    using ConditionField = int32_t;

    enum class BranchIf : uint8_t { Clear = 4, Set = 12, Always = 20 };

    // The bits of cr0, counted from the top of the condition register.
    enum class ConditionBit : uint8_t { Less, Greater, Equal };

    static constexpr int32_t kWordLength = 4;

    // The fields that are filled in after their instruction is written.
    static constexpr uint32_t kImmediateMask = 0xFFFF;
    static constexpr uint32_t kNearBranchMask = 0xFFFC;     // of Bc
    static constexpr uint32_t kFarBranchMask = 0x03FFFFFC;  // of B and Bl

    explicit PPCOpWriter(uint32_t size) : size_(size) {}

    uint32_t Length() const { return buffer_.size(); }
    std::span<const uint8_t> Bytes() const { return buffer_; }
    void Clear();

    // The first word past the size is reported, and it and those after it are dropped. Throws std::bad_alloc.
    void EmitWord(uint32_t word);
    bool HasOverflowed() const { return overflowed_; }

    // Within what has been written, at any alignment.
    uint32_t ReadWord(uint32_t offset) const;
    void PatchWord(uint32_t offset, uint32_t word);
    void PatchHalf(uint32_t offset, uint16_t value);

    // A displacement counts bytes from the branch itself.
    void B(int32_t displacement);
    void Bc(BranchIf when, ConditionBit bit, int32_t displacement);
    void Bl(int32_t displacement);
    void Blr();

    void Add(Register rD, Register rA, Register rN);
    void Addi(Register rD, Register rA, int32_t imm);
    void Addis(Register rD, Register rA, int32_t imm);  // rD = rA + (imm << 16)
    void Cmpw(ConditionField crfD, Register rA, Register rN);
    void Cmpwi(ConditionField crfD, Register rA, int32_t imm);
    void Divw(Register rD, Register rA, Register rN);
    void La(Register rD, Register rA, int32_t d);
    void Li(Register rD, int32_t imm);
    void Lis(Register rD, int32_t imm);
    void Mullw(Register rD, Register rA, Register rN);
    void Neg(Register rD, Register rA);
    void Nop();
    void Subf(Register rD, Register rA, Register rN);  // rD = rN - rA

    // These write rA. Ori alone takes its source first.
    void Mr(Register rA, Register rS);
    void Ori(Register rS, Register rA, int32_t imm);
    void Rlwinm(Register rA, Register rS, int32_t shift, int32_t maskBegin, int32_t maskEnd);
    void Xor(Register rA, Register rS, Register rN);
    void Xori(Register rA, Register rS, int32_t imm);
    void Xoris(Register rA, Register rS, int32_t imm);

    void Mfcr(Register rD);
    void Mflr(Register rD);
    void Mtcr(Register rS);
    void Mtlr(Register rS);

    void Fadd(Register frD, Register frA, Register frN);
    void Fcmpu(ConditionField crfD, Register frA, Register frN);
    void Fctiwz(Register frD, Register frN);
    void Fdiv(Register frD, Register frA, Register frN);
    void Fmr(Register frD, Register frN);
    void Fmul(Register frD, Register frA, Register frC);
    void Fneg(Register frD, Register frN);
    void Frsp(Register frD, Register frN);
    void Fsub(Register frD, Register frA, Register frN);

    // The address is rA + d or rA + rN, where r0 as rA reads as zero.
    void Lbz(Register rD, Register rA, int32_t d);
    void Lbzx(Register rD, Register rA, Register rN);
    void Lfd(Register frD, Register rA, int32_t d);
    void Lfdx(Register frD, Register rA, Register rN);
    void Lfs(Register frD, Register rA, int32_t d);
    void Lfsx(Register frD, Register rA, Register rN);
    void Lmw(Register rD, Register rA, int32_t d);
    void Lwz(Register rD, Register rA, int32_t d);
    void Lwzx(Register rD, Register rA, Register rN);
    void Stb(Register rS, Register rA, int32_t d);
    void Stbx(Register rS, Register rA, Register rN);
    void Stfd(Register frS, Register rA, int32_t d);
    void Stfdx(Register frS, Register rA, Register rN);
    void Stfs(Register frS, Register rA, int32_t d);
    void Stfsx(Register frS, Register rA, Register rN);
    void Stmw(Register rS, Register rA, int32_t d);
    void Stw(Register rS, Register rA, int32_t d);
    void Stwu(Register rS, Register rA, int32_t d);
    void Stwux(Register rS, Register rA, Register rN);
    void Stwx(Register rS, Register rA, Register rN);

private:
    enum class Link : bool { No, Yes };

    // The architecture's instruction forms. The bits Rc, OE and AA are never set.
    void FormA(uint32_t opcode, Register frD, Register frA, Register frN, Register frC, uint32_t extended);
    void FormB(uint32_t opcode, BranchIf when, ConditionBit bit, int32_t displacement);
    void FormD(uint32_t opcode, Register rD, Register rA, int32_t d);
    void FormI(uint32_t opcode, int32_t displacement, Link link);
    void FormM(uint32_t opcode, Register rS, Register rA, int32_t shift, int32_t maskBegin, int32_t maskEnd);
    void FormX(uint32_t opcode, Register rD, Register rA, Register rN, uint32_t extended);
    void FormXL(uint32_t opcode, BranchIf when, uint32_t extended);
    void FormXO(uint32_t opcode, Register rD, Register rA, Register rN, uint32_t extended);
    void EmitInstruction(uint32_t opcode, uint32_t fields);

    bool IsWritten(uint32_t offset, uint32_t width, int checkLine) const;
    void Write(uint32_t offset, uint32_t width, uint32_t value);

    std::vector<uint8_t> buffer_;
    uint32_t size_;
    bool overflowed_ = false;
};

}  // namespace qz
