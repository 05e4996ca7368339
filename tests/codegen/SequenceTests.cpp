// The instructions themselves, where running them cannot tell: what is left out, and what only another system needs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Assembled.h"
#include "IA32Program.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using enum IROpcode;

constexpr auto kInteger = TypeKind::Integer;

// With no Routine call this is the main code; after ir.Routine("F") it is F, which comes last.
Bytes LastRoutine(IRBuilder& ir) { return BytesOf(*GenerateIA32(ir)->codeObjects.Last()); }

// The generator never uses the short forms that the assembler would choose.
#define ENTER "push ebp; %{load%} mov ebp, esp; "
// Spelled as bytes to get the form with a four-byte operand, 6 bytes in all. For a small n the
// assembler would pick a one-byte operand.
#define SUB_ESP(n) ".byte 0x81, 0xEC; .long " #n "; "
#define ADD_ESP(n) ".byte 0x81, 0xC4; .long " #n "; "
// The prefix asks for a four-byte displacement, even where one byte would do, as in [ebp - 4].
#define MOV "%{disp32%} mov "

// The two instructions leave a single nop. With no locals there is no change to esp, and no
// register is pushed.
TEST(IA32Sequences, ARoutineThatNeedsNothingSavesNothing) {
    IRBuilder ir;
    ir.Emit(NoOp);
    ir.Emit(Debug);
    EXPECT_EQ(LastRoutine(ir), ASSEMBLED(ENTER "nop; pop ebp; ret"));
}

// The frame holds n at -4 and the comparison's result at -8. The parameter is first copied from
// the caller's area, at ebp + 8, into its local.
TEST(IA32Sequences, ValuesAreReusedFromRegistersAndOnlyWrittenOnesAreSaved) {
    IRBuilder ir;
    auto [n] = ir.Routine("F", kInteger);
    ir.Emit(AddI, n, n, n);
    // The sum is still in eax after being stored, so the comparison uses it without another load.
    // The 5 goes to ecx.
    Operand same = ir.Compute(EQi, ir.Int(5), n, TypeKind::Boolean);
    // By now eax, ecx and edx all hold something, so 6 goes to ebx. That register belongs to the
    // caller, and is the only one pushed at entry and popped at exit.
    ir.Store(ir.Int(6), n);
    // The result is pushed straight from edx, not read again from [ebp - 8]; the store to n has
    // not disturbed it.
    ir.Emit(Rval, same);
    // clang-format off
    EXPECT_EQ(LastRoutine(ir), ASSEMBLED(
        ENTER SUB_ESP(8) "push ebx;"
        "%{load%} mov eax, ebp;" MOV "eax, [eax + 8];" MOV "[ebp - 4], eax;"
        MOV "eax, [ebp - 4]; %{load%} mov ecx, eax; %{load%} add eax, ecx;" MOV "[ebp - 4], eax;"
        "mov ecx, 5; %{load%} cmp ecx, eax; sete dl; and edx, 1;" MOV "[ebp - 8], edx;"
        "mov ebx, 6;" MOV "[ebp - 4], ebx;"
        "push edx;"
        "pop eax; pop ebx;" ADD_ESP(8) "pop ebp; ret"));
    // clang-format on
}

// 1050 Doubles take 8400 bytes, which is 4096 + 4096 + 208. Where a stack grows by a guard page,
// as on Windows, a single large step could pass over that page, so esp goes down a page at a time
// with a read after each step.
TEST(IA32Sequences, ALargeFrameTouchesEachOfItsPages) {
    IRBuilder ir;
    for (int i = 0; i < 1050; ++i) ir.Local(TypeKind::Double);
    // clang-format off
    EXPECT_EQ(LastRoutine(ir), ASSEMBLED(
        ENTER
        SUB_ESP(4096) "mov eax, [esp];"
        SUB_ESP(4096) "mov eax, [esp];"
        SUB_ESP(208) "mov eax, [esp];"
        ADD_ESP(8400) "pop ebp; ret"));
    // clang-format on
}

// Only the first call comes before the Catch, so only its block carries the marker 0x411 and the
// variable at -4. After the user32 call nothing is added to esp, since the callee has removed the
// argument; for "Disk:Library" the caller removes the 4 bytes.
TEST(IA32Sequences, OnlyCallsBeforeACatchAreMarkedAndALibraryRemovesItsOwnArguments) {
    IRBuilder ir;
    ir.Call("Ours", {IntegerOne});
    ir.Emit(Catch, ir.Local(TypeKind::Object));
    for (const char* library : {"user32", "Disk:Library"}) {
        ir.Emit(PutP, IntegerOne);
        ir.Emit(Call, ir.Text("Theirs"), ir.Text(library));
    }
// A call to the next instruction is one whose displacement is still zero, as it is before linking.
#define CALL "mov eax, 1; push eax; call . + 5;"
// A normal return jumps over the block: 2 bytes of jump, 12 of data, 6 of add and 5 of the last
// jump make the 25. Landing in the block skips the add that follows the call, so the block removes
// the arguments itself.
#define BLOCK(marker, variable, bytes) \
    "jmp . + 25; .long " #marker "; .short " #variable ", 0; .long 0;" ADD_ESP(bytes) "%{disp32%} jmp . + 5;"
    // clang-format off
    EXPECT_EQ(LastRoutine(ir), ASSEMBLED(
        ENTER SUB_ESP(4)
        CALL ADD_ESP(4) BLOCK(0x411, -4, 4)
        CALL BLOCK(0, 0, 0)
        CALL ADD_ESP(4) BLOCK(0, 0, 4)
        ADD_ESP(4) "pop ebp; ret"));
    // clang-format on
}

// Each form takes the same 19 bytes, and none loads what a store has just written. The constants that are read from
// the code lie right behind the jump, 9 bytes from the start of the load's field.
TEST(IA32Sequences, EachDoubleConstantLoadsWithoutWaitingForAStore) {
// The jump takes 5 bytes and passes over n more. For fldz that gives 2 + 5 + 12 = 19.
#define SKIP(n) "%{disp32%} jmp . + 5 + " #n "; "
#define NOPS(n) ".fill " #n ", 1, 0x90; "
// The load is 6 bytes, its address field starting at the third. The field's 4 bytes and the jump's
// 5 give the distance of 9; the constant has 8 bytes, so a dword is followed by 4 nops.
#define FROM_CODE(width, bytes) "fld " width " ptr ds:9; " SKIP(8) bytes
    // Negative zero needs a row of its own because it compares equal to zero. -2147483648 fits an
    // integer and is pushed, while 2147483648 does not and is read as a float. 2.5 is exact as a
    // float and 0.1 is not, so the latter takes a quad word, as do the float denormal and NaN.
    const std::pair<double, Bytes> rows[] = {
        {0.0, ASSEMBLED("fldz; " SKIP(12) NOPS(12))},
        {-0.0, ASSEMBLED("fldz; fchs; " SKIP(10) NOPS(10))},
        {1.0, ASSEMBLED("fld1; " SKIP(12) NOPS(12))},
        {-2147483648.0, ASSEMBLED("push 0x80000000; fild dword ptr [esp]; " ADD_ESP(4) NOPS(5))},
        {-100000.0, ASSEMBLED("push -100000; fild dword ptr [esp]; " ADD_ESP(4) NOPS(5))},
        {2147483648.0, ASSEMBLED(FROM_CODE("dword", ".long 0x4F000000; " NOPS(4)))},
        {2.5, ASSEMBLED(FROM_CODE("dword", ".long 0x40200000; " NOPS(4)))},
        {INFINITY, ASSEMBLED(FROM_CODE("dword", ".long 0x7F800000; " NOPS(4)))},
        {0.1, ASSEMBLED(FROM_CODE("qword", ".quad 0x3FB999999999999A"))},
        {1e300, ASSEMBLED(FROM_CODE("qword", ".quad 0x7E37E43C8800759C"))},
        {std::numeric_limits<float>::denorm_min(), ASSEMBLED(FROM_CODE("qword", ".quad 0x36A0000000000000"))},
        {std::numeric_limits<double>::denorm_min(), ASSEMBLED(FROM_CODE("qword", ".quad 1"))},
        {std::numeric_limits<double>::quiet_NaN(), ASSEMBLED(FROM_CODE("qword", ".quad 0x7FF8000000000000"))},
    };
    for (const auto& [value, load] : rows) {
        IRBuilder ir;
        ir.Store(ir.Double(value), ir.Local(TypeKind::Double));
        Bytes expected = ASSEMBLED(ENTER SUB_ESP(8));
        expected.insert(expected.end(), load.begin(), load.end());
        const Bytes rest = ASSEMBLED("%{disp32%} fstp qword ptr [ebp - 8];" ADD_ESP(8) "pop ebp; ret");
        expected.insert(expected.end(), rest.begin(), rest.end());
        // This checks the table itself, so a row with the wrong filling shows up apart from a
        // wrong encoding.
        EXPECT_EQ(load.size(), 19u) << value;
        EXPECT_EQ(LastRoutine(ir), expected) << value;
    }
}

// Each row pairs the line named in the report with IR that breaks one rule. The whole list of
// reports is compared, so a second report for the same mistake fails the row too.
TEST(IA32Sequences, MalformedIRGivesOneReportAndNoProgram) {
    const std::pair<int, void (*)(IRBuilder&)> rows[] = {
        {258, [](IRBuilder& ir) { ir.Emit(IROpcode{kIROpcodeCount}); }},
        {365, [](IRBuilder& ir) { ir.Emit(Jump, NilOperand, NilOperand, ir.NewLabel()); }},
        {367, [](IRBuilder& ir) { ir.Emit(PutP, IntegerOne); }},
        {499, [](IRBuilder& ir) { ir.Store(NilOperand, ir.Local(kInteger)); }},
        {566, [](IRBuilder& ir) { ir.Store(IntegerOne, IntegerZero); }},
        {618, [](IRBuilder& ir) { ir.Store(IntegerOne, ir.Field(kInteger)); }},
        {1050, [](IRBuilder& ir) { ir.Emit(Catch, ir.Global(TypeKind::Object)); }},
        {1821, [](IRBuilder& ir) { ir.Emit(Label, ir.Text("Nested")); }},
        {1957, [](IRBuilder& ir) { ir.Emit(Intrn, ir.Int(kIntrinsicCount)); }},
        {2100, [](IRBuilder& ir) { ir.Emit(Retrn); }},
    };
    for (auto [line, build] : rows) {
        IRBuilder ir;
        build(ir);
        EXPECT_FALSE(GenerateIA32(ir));
        EXPECT_EQ(TakeReports(), Reports{"failed assertion: CGIA32 line " + std::to_string(line)});
    }
}

}  // namespace
}  // namespace qz::test
