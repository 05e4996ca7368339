// What running the code cannot show: the shape of frames and landing blocks, and what the generator refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "Words.h"

namespace qz::test {
namespace {

using enum IROpcode;
using enum TypeKind;

constexpr uint32_t kJumpOverLandingBlock = 0x48000018;
constexpr uint32_t kJumpOverIsland = 0x48000008;

Words LastRoutine(const SmartRef<CompiledProgram>& program) { return WordsOf(program->codeObjects.Last()->Bytes()); }

TEST(PPCGenerator, MakesTheLeastFrameForAnEmptyRoutine) {
    IRBuilder ir;
    EXPECT_EQ(LastRoutine(GeneratePowerPC(ir)), (Words{0x9421FFC0, 0x38210040, 0x4E800020}));
}

TEST(PPCGenerator, SavesWhatARoutineUsesAndTellsTheDebuggerWhereItsLocalsAre) {
    IRBuilder ir;
    auto [n, x] = ir.Routine("F", Integer, Double);
    ir.Call("G", {n, x, ir.Int(-32769)});
    ir.Emit(Rval, n);

    auto symbols = MakeRef<DebuggerSymbols>();
    CGPPC generator;
    generator.SetDebuggerInfo(symbols);
    const Words expected = {
        0xBFC1FFF8,  // stmw r30, -8(r1)
        0xDBE1FFF0,  // stfd f31, -16(r1)
        0x7C0802A6,  // mflr r0
        0x90010008,  // stw  r0, 8(r1)
        0x9421FFA0,  // stwu r1, -96(r1)
        0xD8210040,  // stfd f1, 64(r1)
        0x9061003C,  // stw  r3, 60(r1)
        0x83E1003C,  // lwz  r31, 60(r1)
        0x7FE3FB78,  // mr   r3, r31
        0xCBE10040,  // lfd  f31, 64(r1)
        0xFC20F890,  // fmr  f1, f31
        0x3FC0FFFF,  // lis  r30, -1
        0x63DE7FFF,  // ori  r30, r30, 0x7FFF
        0x7FC6F378,  // mr   r6, r30
        0x48000001,  // bl   G
        0x80410014,  // lwz  r2, 20(r1)
        0x83E1003C,  // lwz  r31, 60(r1)
        0x93E10038,  // stw  r31, 56(r1)
        0x80610038,  // lwz  r3, 56(r1)
        0x38210060,  // addi r1, r1, 96
        0x80010008,  // lwz  r0, 8(r1)
        0x7C0803A6,  // mtlr r0
        0xBBC1FFF8,  // lmw  r30, -8(r1)
        0xCBE1FFF0,  // lfd  f31, -16(r1)
        0x4E800020,  // blr
    };
    EXPECT_EQ(LastRoutine(ir.Generate(generator)), expected);
    EXPECT_EQ(*symbols->frameBases.Find("F"), 60);
}

// The locals begin 56 bytes up the frame, so the last of these lies at 40,056.
TEST(PPCGenerator, ReachesFarIntoALargeFrameWithAHighHalf) {
    IRBuilder ir;
    ir.Store(ir.Int(1), ir.Local(Integer));
    for (int bytes = 4; bytes < 40'000; bytes += 4) ir.Local(Integer);
    ir.Store(ir.Int(1), ir.Local(Integer));
    const Words expected = {
        0xBFE1FFFC,  // stmw  r31, -4(r1)
        0x3C00FFFF,  // lis   r0, -1
        0x60006380,  // ori   r0, r0, 0x6380
        0x7C21016E,  // stwux r1, r1, r0: a frame of 40,064 bytes
        0x3BE00001,  // li    r31, 1
        0x93E10038,  // stw   r31, 56(r1)
        0x3D610001,  // addis r11, r1, 1
        0x93EB9C78,  // stw   r31, -25480(r11)
        0x80210000,  // lwz   r1, 0(r1)
        0xBBE1FFFC,  // lmw   r31, -4(r1)
        0x4E800020,  // blr
    };
    EXPECT_EQ(LastRoutine(GeneratePowerPC(ir)), expected);
}

TEST(PPCGenerator, GivesALandingBlockToEachCoveredCallThatMayRaise) {
    IRBuilder ir;
    ir.Call(IntrinsicId::LockString);
    ir.Call(IntrinsicId::LookupInterfaceVtable);
    ir.Call("F");
    ir.Emit(Catch, ir.Local(Object));
    ir.Call(IntrinsicId::CreateArray);
    ir.Emit(Catch);
    ir.Call("F");

    const Words code = LastRoutine(GeneratePowerPC(ir));
    std::vector<Words> blocks;
    for (auto word = code.begin(); word != code.end(); ++word) {
        if (*word == kJumpOverLandingBlock) blocks.emplace_back(word + 1, word + 6);
    }

    // The variable lies above the linkage area and the 104 bytes of arguments that creating an array asks for.
    const std::vector<Words> expected = {{0x411, 128 << 16, 0, 0x80410014, 0x48000024},
                                         {0x411, 128 << 16, 0, 0x80410014, 0x48000004},
                                         {0x411, 0, 0, 0x80410014, 0x48000004}};
    EXPECT_EQ(blocks, expected);
}

// Branches that wait for one label, as the cases of a Select do for its end, share their islands, however far they go.
TEST(PPCGenerator, GrowsARoutineAndTakesManyBranchesToOneLabelByOneIsland) {
    constexpr int kBranches = 3600, kPadding = 140'000;
    IRBuilder ir;
    Operand end = ir.NewLabel();
    for (int i = 0; i < kBranches; ++i) ir.Emit(IfEQi, IntegerZero, IntegerOne, end);
    for (int i = 0; i < kPadding; ++i) ir.Emit(NoOp);
    ir.Emit(Label, end);

    SmartRef<CompiledProgram> program = GeneratePowerPC(ir);
    ASSERT_TRUE(program);
    const Words code = LastRoutine(program);
    EXPECT_GT(code.size() * sizeof(uint32_t), 512u * 1024);

    // One for each 28 KiB or so of the way, where an island for each branch would come to 70,000.
    const auto islands = std::ranges::count(code, kJumpOverIsland);
    EXPECT_GE(islands, 18);
    EXPECT_LE(islands, 22);
}

TEST(PPCGenerator, ReportsWhatItCannotGenerateOnce) {
    const struct {
        const char* what;
        Reports reports;
        void (*build)(IRBuilder&);
    } rows[] = {
        {"islands that crowd each other",
         {},
         [](IRBuilder& ir) {
             std::vector<Operand> labels;
             for (int i = 0; i < 3600; ++i) ir.Emit(IfEQi, IntegerZero, IntegerOne, labels.emplace_back(ir.NewLabel()));
             for (int i = 0; i < 1000; ++i) ir.Emit(NoOp);
             for (Operand label : labels) ir.Emit(Label, label);
         }},
        {"a routine past 32 MiB",
         {},
         [](IRBuilder& ir) {
             Operand home = ir.Local(Double);
             for (int i = 0; i < 1'100'000; ++i) ir.Store(ir.Double(i + 0.1), home);
         }},
        {"a label that is never placed", FailedCheck("CGPPC", 542),
         [](IRBuilder& ir) { ir.Emit(Jump, NilOperand, NilOperand, ir.NewLabel()); }},
        {"a routine within a routine", FailedCheck("CGPPC", 2148), [](IRBuilder& ir) { ir.Emit(Label, ir.Text("F")); }},
        {"a field without an object", FailedCheck("CGPPC", 762),
         [](IRBuilder& ir) { ir.Store(ir.Int(1), ir.Field(Integer)); }},
        {"a store into a constant", FailedCheck("CGPPC", 868), [](IRBuilder& ir) { ir.Store(ir.Int(1), ir.Int(2)); }},
        {"an unknown intrinsic", FailedCheck("CGPPC", 2425),
         [](IRBuilder& ir) { ir.Emit(Intrn, ir.Int(kIntrinsicCount)); }},
        {"a Debug instruction", FailedCheck("CGPPC", 1431), [](IRBuilder& ir) { ir.Emit(Debug); }},
    };
    for (const auto& row : rows) {
        IRBuilder ir;
        row.build(ir);
        EXPECT_FALSE(GeneratePowerPC(ir)) << row.what;
        EXPECT_EQ(TakeReports(), row.reports) << row.what;
    }
}

}  // namespace
}  // namespace qz::test
