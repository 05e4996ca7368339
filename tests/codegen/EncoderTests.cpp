// The encoder against the GNU assembler, which assembles the right-hand column when this file is compiled.
#include <gtest/gtest.h>

#include "Assembled.h"
#include "codegen/codestorage.h"
#include "codegen/ia32/IA32OpWriter.h"
#include "support/Reports.h"

// Gives a row its three initialisers: the call as text, a lambda that makes the call on the writer
// it is handed, and the assembled bytes. The call is pasted behind the writer, so it has to name a
// member of IA32OpWriter.
#define ROW(call, text)                                                    \
    {                                                                      \
#call, [](IA32OpWriter & writer) { writer.call; }, ASSEMBLED(text) \
    }

namespace qz::test {
namespace {

using enum IA32OpWriter::Register;
using enum IA32OpWriter::Mod;
using enum IA32OpWriter::Scale;

// The instruction methods of the base reach these private overrides through virtual calls, and
// each override appends at the end, so the bytes keep the order in which they were emitted.
class Recorder : public IA32OpWriter {
public:
    Bytes Recorded() const { return BytesOf(code_); }

private:
    void Emit8(uint8_t value) override { code_.Append8(value); }
    void Emit16(uint16_t value) override { code_.Append16(value); }
    void Emit32(uint32_t value) override { code_.Append32(value); }

    // IA-32 stores immediates and displacements low byte first: Append32(0x1234) has to leave 34
    // 12 00 00.
    CodeStorage code_{ByteOrder::LittleEndian};
};

TEST(IA32Encoder, AgreesWithTheAssembler) {
    // Being constexpr, this local can be used in the lambdas without a capture; with one they
    // would not convert to the plain function pointer in encode.
    constexpr auto kIndexed = IA32OpWriter::kIndexed;
    // Where an instruction has several encodings, the text pins one. "add ecx, esi" may be 01 F1
    // or 03 CE, and {load} asks for the second; {disp32} keeps four bytes for a displacement such
    // as -8 that would fit in one. The % keeps an asm template from reading the braces as dialect
    // alternatives. Jump distances count from the end of the instruction but the dot is its start,
    // hence 5 for call and jmp and 6 for the conditional jumps.
    const struct {
        const char* call;
        void (*encode)(IA32OpWriter&);
        Bytes expected;
    } rows[] = {
        ROW(Add(Direct, ecx, esi), "%{load%} add ecx, esi"),
        ROW(AddImm(Direct, esp, 0x1234), "add esp, 0x1234"),
        ROW(AndImm(Direct, edx, 0x4400), "and edx, 0x4400"),
        ROW(AndImm8(Direct, ebx, -2), "and ebx, -2"),
        ROW(Cdq(), "cdq"),
        ROW(Cmp(Indirect, edi, ebx), "cmp edi, [ebx]"),
        ROW(CmpImm(Direct, esi, -0x1234), "cmp esi, -0x1234"),
        ROW(Idiv(Direct, edi), "idiv edi"),
        ROW(Imul(Direct, edx, ebx), "imul edx, ebx"),
        ROW(Neg(Direct, esi), "neg esi"),
        ROW(Nop(), "nop"),
        ROW(OrWordImmIndexed(Indirect, kIndexed, x1, IA32OpWriter::kNoIndex, esp, 0xC00), "or word ptr [esp], 0xC00"),
        ROW(Sete(Direct, ecx), "sete cl"),
        ROW(Setl(Direct, edx), "setl dl"),
        ROW(Setle(Direct, ebx), "setle bl"),
        ROW(Setne(Indirect, esi), "setne [esi]"),
        ROW(Sub(Direct, edi, ecx), "%{load%} sub edi, ecx"),
        ROW(SubImm(Direct, esp, 0x1000), "sub esp, 0x1000"),
        ROW(Xor(Direct, ebx, edx), "%{load%} xor ebx, edx"),

        ROW(Lea(Displaced, esi, ebp, -0x200), "lea esi, [ebp - 0x200]"),
        ROW(MovImm(edx, 1000), "mov edx, 1000"),
        ROW(MovLoad(Direct, ebp, esp), "%{load%} mov ebp, esp"),
        ROW(MovLoadDisp(Displaced, ecx, ebp, -8), "%{disp32%} mov ecx, [ebp - 8]"),
        ROW(MovLoadDisp(Indirect, edx, IA32OpWriter::kAbsolute, 0), "mov edx, ds:0"),
        ROW(MovLoadIndexed(Indirect, ecx, kIndexed, x2, esi, edx), "mov ecx, [edx + 2 * esi]"),
        ROW(MovLoadByte(Indirect, ebx, edi), "mov bl, [edi]"),
        ROW(MovLoadByteDisp(Displaced, edx, esi, 0x200), "mov dl, [esi + 0x200]"),
        ROW(MovLoadByteIndexed(Indirect, ebx, kIndexed, x1, edi, ecx), "mov bl, [ecx + 1 * edi]"),
        ROW(MovStore(Indirect, esi, ecx), "mov [ecx], esi"),
        ROW(MovStoreDisp(Displaced, edi, ebx, 0), "%{disp32%} mov [ebx + 0], edi"),
        ROW(MovStoreIndexed(Indirect, edx, kIndexed, x4, ecx, edi), "mov [edi + 4 * ecx], edx"),
        ROW(MovStoreByte(Indirect, ecx, edx), "mov [edx], cl"),
        ROW(MovStoreByteDisp(Displaced, ebx, edi, 0x200), "mov [edi + 0x200], bl"),
        ROW(MovStoreByteIndexed(Indirect, ecx, kIndexed, x8, ebx, esi), "mov [esi + 8 * ebx], cl"),
        ROW(Pop(edi), "pop edi"),
        ROW(Push(ebx), "push ebx"),
        ROW(PushImm(0x3FF80000), "push 0x3FF80000"),

        ROW(CallIndirect(Direct, esi), "call esi"),
        ROW(CallRel(0x200), "call . + 5 + 0x200"),
        ROW(Je(8), "%{disp32%} je . + 6 + 8"),
        ROW(Jl(-0x200), "jl . + 6 - 0x200"),
        ROW(Jmp(0x200), "jmp . + 5 + 0x200"),
        ROW(Jne(0x200), "jne . + 6 + 0x200"),
        ROW(Ret(), "ret"),

        ROW(Faddp(), "faddp st(1), st"),
        ROW(Fchs(), "fchs"),
        ROW(Fcompp(), "fcompp"),
        ROW(Fdivp(), "fdivp st(1), st"),
        ROW(Ffree(), "ffree st(0)"),
        ROW(Fld1(), "fld1"),
        ROW(Fldz(), "fldz"),
        ROW(Fmulp(), "fmulp st(1), st"),
        ROW(FnstswAx(), "fnstsw ax"),
        ROW(Fsubp(), "fsubp st(1), st"),
        ROW(FldDouble(Displaced, ebp, -0x200), "fld qword ptr [ebp - 0x200]"),
        ROW(FldSingle(Displaced, ecx, 0x200), "fld dword ptr [ecx + 0x200]"),
        ROW(FldDouble(Indirect, IA32OpWriter::kAbsolute, 0x200), "fld qword ptr ds:0x200"),
        ROW(FstpDouble(Displaced, esi, 0x200), "fstp qword ptr [esi + 0x200]"),
        ROW(FstpSingle(Displaced, edx, 0x200), "fstp dword ptr [edx + 0x200]"),
        ROW(FildStack(Indirect, esp), "fild dword ptr [esp]"),
        ROW(FistpStack(Indirect, esp), "fistp dword ptr [esp]"),
        ROW(FldcwStack(Indirect, esp), "fldcw [esp]"),
        ROW(FldDoubleStack(Indirect, ecx), "fld qword ptr [ecx]"),
        ROW(FldSingleStack(Indirect, esp), "fld dword ptr [esp]"),
        ROW(FnstcwStack(Indirect, esp), "fnstcw [esp]"),
        ROW(FstpDoubleStack(Indirect, esp), "fstp qword ptr [esp]"),
        ROW(FstpSingleStack(Indirect, edi), "fstp dword ptr [edi]"),
    };
    for (const auto& row : rows) {
        // Each row needs an empty recorder, or its bytes would follow those of the row before.
        Recorder recorder;
        row.encode(recorder);
        // A mismatch does not end the loop, so one run names all the rows that differ.
        EXPECT_EQ(recorder.Recorded(), row.expected) << row.call;
    }
}

TEST(IA32Encoder, ReportsAFieldThatDoesNotFit) {
    Recorder recorder;
    // A register field has three bits, so 8 is the first value too large. Added to the push opcode
    // 0x50 it would give 0x58, which is pop eax.
    recorder.Push(IA32OpWriter::Register{8});
    // The mod field has two bits, so 4 is the first value past its range.
    recorder.Neg(IA32OpWriter::Mod{4}, eax);
    // The texts include where each check stands in IA32OpWriter, so moving those checks changes
    // this expectation too.
    EXPECT_EQ(TakeReports(),
              (Reports{"failed assertion: IA32OpWriter line 507", "failed assertion: IA32OpWriter line 521"}));
}

}  // namespace
}  // namespace qz::test
