// The instructions themselves, where running them cannot tell: what is left out, and what only another system needs.
#include <gtest/gtest.h>

#include "Assembled.h"
#include "IA32Program.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using enum IROpcode;

constexpr auto kInteger = TypeKind::Integer;

Bytes LastRoutine(IRBuilder& ir) { return BytesOf(*GenerateIA32(ir)->codeObjects.Last()); }

// The generator never uses the short forms that the assembler would choose.
#define ENTER "push ebp; %{load%} mov ebp, esp; "
#define SUB_ESP(n) ".byte 0x81, 0xEC; .long " #n "; "
#define ADD_ESP(n) ".byte 0x81, 0xC4; .long " #n "; "
#define MOV "%{disp32%} mov "

TEST(IA32Sequences, ARoutineThatNeedsNothingSavesNothing) {
    IRBuilder ir;
    ir.Emit(NoOp);
    ir.Emit(Debug);
    EXPECT_EQ(LastRoutine(ir), ASSEMBLED(ENTER "nop; pop ebp; ret"));
}

TEST(IA32Sequences, ValuesAreReusedFromRegistersAndOnlyWrittenOnesAreSaved) {
    IRBuilder ir;
    auto [n] = ir.Routine("F", kInteger);
    ir.Emit(AddI, n, n, n);
    Operand same = ir.Compute(EQi, ir.Int(5), n, TypeKind::Boolean);
    ir.Store(ir.Int(6), n);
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

TEST(IA32Sequences, OnlyCallsBeforeACatchAreMarkedAndALibraryRemovesItsOwnArguments) {
    IRBuilder ir;
    ir.Call("Ours", {IntegerOne});
    ir.Emit(Catch, ir.Local(TypeKind::Object));
    for (const char* library : {"user32", "Disk:Library"}) {
        ir.Emit(PutP, IntegerOne);
        ir.Emit(Call, ir.Text("Theirs"), ir.Text(library));
    }
#define CALL "mov eax, 1; push eax; call . + 5;"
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
