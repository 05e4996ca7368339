/*
 * Turns the operands of each instruction method into one 32-bit word and appends it to the buffer,
 * most significant byte first. An instruction method knows only its opcode numbers and where its
 * operands go. The method for its form shifts them into place, EmitInstruction adds the primary
 * opcode, and EmitWord stores the result. Running out of room is sticky: words are dropped until
 * Clear, so the code is complete only if HasOverflowed is still false at the end. Reading and
 * patching go through IsWritten and touch only bytes already emitted.
 */
#include "codegen/ppc/PPCOpWriter.h"

#include <climits>

#include "core/Assertion.h"

namespace qz {
namespace {

constexpr char kUnit[] = "PPCOpWriter";

// The link register's number among the special ones, as it stands in the rA field.
constexpr int32_t kLinkRegister = 8;

// The mask of all eight condition fields straddles the rA and rN fields.
constexpr int32_t kAllFieldsHigh = 15;
// 15 << 16 | 30 << 11 is 0xFF000, eight set bits in a row. The lowest bit of the rN field lies
// outside the mask, hence 30 and not 31.
constexpr int32_t kAllFieldsLow = 30;

// Masks before it shifts, so a number outside 0 to 31 cannot spill into the field next to it: 33
// is encoded as 1.
constexpr uint32_t FiveBits(int32_t value, int shift) { return (value & 31u) << shift; }

// The names stand for positions, not roles: the rD field also carries a stored register, a branch
// condition or a condition field, depending on the instruction.
constexpr uint32_t Registers(int32_t rD, int32_t rA, int32_t rN = 0) {
    return FiveBits(rD, 21) | FiveBits(rA, 16) | FiveBits(rN, 11);
}

// The top three bits of the rD field. The two below stay 0, which compares 32 bits.
constexpr int32_t AsRegister(PPCOpWriter::ConditionField field) { return field * 4; }

}  // namespace

// Keeps the size limit, so the writer can be filled again. It also forgets an overflow, so
// HasOverflowed has to be asked first.
void PPCOpWriter::Clear() {
    buffer_.clear();
    overflowed_ = false;
}

void PPCOpWriter::EmitWord(uint32_t word) {
    // Length never passes size_, so the subtraction cannot wrap. Once the flag is set, Verify is
    // no longer called, which keeps one overflow from raising a message box for every further
    // word.
    overflowed_ = overflowed_ || !Verify(size_ - Length() >= sizeof word, kUnit, 662);
    if (overflowed_) return;
    buffer_.resize(Length() + sizeof word);
    Write(Length() - sizeof word, sizeof word, word);
}

uint32_t PPCOpWriter::ReadWord(uint32_t offset) const {
    uint32_t word = 0;
    // A failed check also gives 0, which a caller cannot tell from a word that is 0.
    if (!IsWritten(offset, sizeof word, 710)) return 0;
    for (uint8_t byte : Bytes().subspan(offset, sizeof word)) word = word << CHAR_BIT | byte;
    return word;
}

void PPCOpWriter::PatchWord(uint32_t offset, uint32_t word) {
    if (IsWritten(offset, sizeof word, 679)) Write(offset, sizeof word, word);
}

// Replaces two bytes and leaves the rest of the instruction alone. As words are big-endian, the
// 16-bit immediate of an instruction at offset 8 is at offset 10.
void PPCOpWriter::PatchHalf(uint32_t offset, uint16_t value) {
    if (IsWritten(offset, sizeof value, 696)) Write(offset, sizeof value, value);
}

bool PPCOpWriter::IsWritten(uint32_t offset, uint32_t width, int checkLine) const {
    // The sum is taken in 64 bits: in 32, an offset of 0xFFFFFFFE plus 4 would wrap to 2 and pass.
    return Verify(uint64_t{offset} + width <= Length(), kUnit, checkLine);
}

void PPCOpWriter::Write(uint32_t offset, uint32_t width, uint32_t value) {
    // Storing into a byte keeps the low eight bits of each shifted value. With width 2, 0x1234 is
    // shifted by 8 and then by 0, giving 0x12, 0x34.
    for (uint32_t i = 0; i < width; ++i) buffer_[offset + i] = value >> (width - 1 - i) * CHAR_BIT;
}

void PPCOpWriter::EmitInstruction(uint32_t opcode, uint32_t fields) { EmitWord(opcode << 26 | fields); }

void PPCOpWriter::FormA(uint32_t opcode, Register frD, Register frA, Register frN, Register frC, uint32_t extended) {
    // The only form with a fourth register, which sits just above the extended opcode.
    EmitInstruction(opcode, Registers(frD, frA, frN) | FiveBits(frC, 6) | extended << 1);
}

void PPCOpWriter::FormB(uint32_t opcode, BranchIf when, ConditionBit bit, int32_t displacement) {
    // The mask clears the two lowest bits, which are flags of the branch and not part of its
    // distance. Bc(Set, Equal, 8) gives 0x41820008.
    FormD(opcode, static_cast<int32_t>(when), static_cast<int32_t>(bit), displacement & kNearBranchMask);
}

void PPCOpWriter::FormD(uint32_t opcode, Register rD, Register rA, int32_t d) {
    // Without the mask, the sign bits of a negative immediate would overwrite the opcode and both
    // registers. Li(3, -1) gives 0x3860FFFF.
    EmitInstruction(opcode, Registers(rD, rA) | (d & kImmediateMask));
}

void PPCOpWriter::FormI(uint32_t opcode, int32_t displacement, Link link) {
    // The link flag is the lowest bit, which the mask has left free: Bl(-4) gives 0x4BFFFFFD.
    EmitInstruction(opcode, (displacement & kFarBranchMask) | static_cast<uint32_t>(link));
}

void PPCOpWriter::FormM(uint32_t opcode, Register rS, Register rA, int32_t shift, int32_t maskBegin, int32_t maskEnd) {
    // The source goes in the upper field and the result in the one below. Rlwinm(3, 4, 2, 0, 29),
    // a left shift by two, gives 0x5483103A.
    EmitInstruction(opcode, Registers(rS, rA, shift) | FiveBits(maskBegin, 6) | FiveBits(maskEnd, 1));
}

void PPCOpWriter::FormX(uint32_t opcode, Register rD, Register rA, Register rN, uint32_t extended) {
    // The extended opcode starts at bit 1, since bit 0 is Rc. Mr(3, 4) gives 0x7C832378.
    EmitInstruction(opcode, Registers(rD, rA, rN) | extended << 1);
}

void PPCOpWriter::FormXL(uint32_t opcode, BranchIf when, uint32_t extended) {
    // The condition takes the place of rD, so Blr gives 0x4E800020.
    FormX(opcode, static_cast<int32_t>(when), 0, 0, extended);
}

// OE takes the place of the top bit of the extended opcode, so without it the two forms are alike.
void PPCOpWriter::FormXO(uint32_t opcode, Register rD, Register rA, Register rN, uint32_t extended) {
    FormX(opcode, rD, rA, rN, extended);
}

void PPCOpWriter::B(int32_t displacement) { FormI(18, displacement, Link::No); }
void PPCOpWriter::Bc(BranchIf when, ConditionBit bit, int32_t displacement) { FormB(16, when, bit, displacement); }
void PPCOpWriter::Bl(int32_t displacement) { FormI(18, displacement, Link::Yes); }
void PPCOpWriter::Blr() { FormXL(19, BranchIf::Always, 16); }

void PPCOpWriter::Add(Register rD, Register rA, Register rN) { FormXO(31, rD, rA, rN, 266); }
void PPCOpWriter::Addi(Register rD, Register rA, int32_t imm) { FormD(14, rD, rA, imm); }
void PPCOpWriter::Addis(Register rD, Register rA, int32_t imm) { FormD(15, rD, rA, imm); }
void PPCOpWriter::Cmpw(ConditionField crfD, Register rA, Register rN) { FormX(31, AsRegister(crfD), rA, rN, 0); }
void PPCOpWriter::Cmpwi(ConditionField crfD, Register rA, int32_t imm) { FormD(11, AsRegister(crfD), rA, imm); }
void PPCOpWriter::Divw(Register rD, Register rA, Register rN) { FormXO(31, rD, rA, rN, 491); }
void PPCOpWriter::La(Register rD, Register rA, int32_t d) { Addi(rD, rA, d); }
// Register 0 as rA means the value zero here, not the contents of r0. The same holds for Lis, and
// for La and Addi, which therefore cannot use r0 as a base.
void PPCOpWriter::Li(Register rD, int32_t imm) { Addi(rD, 0, imm); }
void PPCOpWriter::Lis(Register rD, int32_t imm) { Addis(rD, 0, imm); }
void PPCOpWriter::Mullw(Register rD, Register rA, Register rN) { FormXO(31, rD, rA, rN, 235); }
void PPCOpWriter::Neg(Register rD, Register rA) { FormXO(31, rD, rA, 0, 104); }
void PPCOpWriter::Nop() { Ori(0, 0, 0); }
void PPCOpWriter::Subf(Register rD, Register rA, Register rN) { FormXO(31, rD, rA, rN, 40); }

void PPCOpWriter::Mr(Register rA, Register rS) { FormX(31, rS, rA, rS, 444); }
// The immediate is zero-extended, unlike that of Addi, so Ori can fill in the low half after Lis
// without disturbing the high one.
void PPCOpWriter::Ori(Register rS, Register rA, int32_t imm) { FormD(24, rS, rA, imm); }
void PPCOpWriter::Xor(Register rA, Register rS, Register rN) { FormX(31, rS, rA, rN, 316); }
void PPCOpWriter::Xori(Register rA, Register rS, int32_t imm) { FormD(26, rS, rA, imm); }
void PPCOpWriter::Xoris(Register rA, Register rS, int32_t imm) { FormD(27, rS, rA, imm); }
void PPCOpWriter::Rlwinm(Register rA, Register rS, int32_t shift, int32_t maskBegin, int32_t maskEnd) {
    FormM(21, rS, rA, shift, maskBegin, maskEnd);
}

void PPCOpWriter::Mfcr(Register rD) { FormX(31, rD, 0, 0, 19); }
void PPCOpWriter::Mflr(Register rD) { FormX(31, rD, kLinkRegister, 0, 339); }
void PPCOpWriter::Mtcr(Register rS) { FormX(31, rS, kAllFieldsHigh, kAllFieldsLow, 144); }
void PPCOpWriter::Mtlr(Register rS) { FormX(31, rS, kLinkRegister, 0, 467); }

void PPCOpWriter::Fadd(Register frD, Register frA, Register frN) { FormA(63, frD, frA, frN, 0, 21); }
// If either operand is a NaN, Less, Greater and Equal all end up clear, so a branch on Clear is
// taken.
void PPCOpWriter::Fcmpu(ConditionField crfD, Register frA, Register frN) { FormX(63, AsRegister(crfD), frA, frN, 0); }
// Rounds toward zero. The integer is left in the low 32 bits of the floating register, so it has
// to go through memory to reach a general one.
void PPCOpWriter::Fctiwz(Register frD, Register frN) { FormX(63, frD, 0, frN, 15); }
void PPCOpWriter::Fdiv(Register frD, Register frA, Register frN) { FormA(63, frD, frA, frN, 0, 18); }
void PPCOpWriter::Fmr(Register frD, Register frN) { FormX(63, frD, 0, frN, 72); }
// The second factor belongs in the frC field, not in frN as for the other arithmetic.
void PPCOpWriter::Fmul(Register frD, Register frA, Register frC) { FormA(63, frD, frA, 0, frC, 25); }
void PPCOpWriter::Fneg(Register frD, Register frN) { FormX(63, frD, 0, frN, 40); }
void PPCOpWriter::Frsp(Register frD, Register frN) { FormX(63, frD, 0, frN, 12); }
void PPCOpWriter::Fsub(Register frD, Register frA, Register frN) { FormA(63, frD, frA, frN, 0, 20); }

void PPCOpWriter::Lbz(Register rD, Register rA, int32_t d) { FormD(34, rD, rA, d); }
void PPCOpWriter::Lbzx(Register rD, Register rA, Register rN) { FormX(31, rD, rA, rN, 87); }
void PPCOpWriter::Lfd(Register frD, Register rA, int32_t d) { FormD(50, frD, rA, d); }
void PPCOpWriter::Lfdx(Register frD, Register rA, Register rN) { FormX(31, frD, rA, rN, 599); }
void PPCOpWriter::Lfs(Register frD, Register rA, int32_t d) { FormD(48, frD, rA, d); }
void PPCOpWriter::Lfsx(Register frD, Register rA, Register rN) { FormX(31, frD, rA, rN, 535); }
// Loads every register from rD to r31 from consecutive words; Stmw stores the same range.
void PPCOpWriter::Lmw(Register rD, Register rA, int32_t d) { FormD(46, rD, rA, d); }
void PPCOpWriter::Lwz(Register rD, Register rA, int32_t d) { FormD(32, rD, rA, d); }
void PPCOpWriter::Lwzx(Register rD, Register rA, Register rN) { FormX(31, rD, rA, rN, 23); }
void PPCOpWriter::Stb(Register rS, Register rA, int32_t d) { FormD(38, rS, rA, d); }
void PPCOpWriter::Stbx(Register rS, Register rA, Register rN) { FormX(31, rS, rA, rN, 215); }
void PPCOpWriter::Stfd(Register frS, Register rA, int32_t d) { FormD(54, frS, rA, d); }
void PPCOpWriter::Stfdx(Register frS, Register rA, Register rN) { FormX(31, frS, rA, rN, 727); }
void PPCOpWriter::Stfs(Register frS, Register rA, int32_t d) { FormD(52, frS, rA, d); }
void PPCOpWriter::Stfsx(Register frS, Register rA, Register rN) { FormX(31, frS, rA, rN, 663); }
void PPCOpWriter::Stmw(Register rS, Register rA, int32_t d) { FormD(47, rS, rA, d); }
void PPCOpWriter::Stw(Register rS, Register rA, int32_t d) { FormD(36, rS, rA, d); }
// Stores first and then sets rA to the address used. With r1 as both registers, this opens a stack
// frame and links it to the previous one in one instruction.
void PPCOpWriter::Stwu(Register rS, Register rA, int32_t d) { FormD(37, rS, rA, d); }
void PPCOpWriter::Stwux(Register rS, Register rA, Register rN) { FormX(31, rS, rA, rN, 183); }
void PPCOpWriter::Stwx(Register rS, Register rA, Register rN) { FormX(31, rS, rA, rN, 151); }

}  // namespace qz
