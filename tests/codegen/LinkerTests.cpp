// Code storage, linking, and the program that comes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Assembled.h"
#include "IA32Program.h"
#include "PageAccess.h"
#include "codegen/CodePagePool.h"
#include "codegen/minilinker.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using enum IROpcode;

int32_t Seven() { return 7; }

TEST(CodeStorage, KeepsTheTargetsByteOrderAndIgnoresFieldsBeyondItsEnd) {
    for (auto [order, expected] : {std::pair(ByteOrder::LittleEndian, Bytes{1, 9, 8, 7, 6, 5, 4}),
                                   std::pair(ByteOrder::BigEndian, Bytes{1, 8, 9, 4, 5, 6, 7})}) {
        CodeStorage code(order);
        code.Append8(1);
        code.Append16(0x0203);
        code.Append32(0x04050607);
        code.Write16(1, 0x0809);
        code.Write32(UINT32_MAX - 1, 0);
        EXPECT_EQ(BytesOf(code), expected);
        EXPECT_EQ(code.Read32(3), 0x04050607u);
        EXPECT_EQ(code.Read32(1000), 0u);
    }
}

// Sizes below the least that is resized in place, and above it by less than a piece and by several.
TEST(CodeStorage, MovesItsBytesOutWhole) {
    for (uint32_t length : {0u, 1u, 4096u, 70000u, 1000003u}) {
        CodeStorage code(ByteOrder::LittleEndian);
        Bytes expected(length);
        for (uint32_t i = 0; i < length; ++i) expected[i] = static_cast<uint8_t>(i * 7 + i / 251);
        code.AppendBytes(expected);

        Bytes target(length + 1, 0xEE);
        code.MoveTo(target);
        EXPECT_EQ(code.Length(), 0u);
        EXPECT_EQ(target.back(), 0xEE) << length;
        target.pop_back();
        EXPECT_EQ(target, expected) << length;
    }
}

TEST(Linker, GivesEachGlobalAndEachDistinctStringOneSlot) {
    IRBuilder ir;
    Operand text = ir.Local(TypeKind::String);
    ir.Store(IntegerOne, ir.Global(TypeKind::Integer));
    for (const char* constant : {"abc", "ABC", "", "abc"}) {
        ir.Store(ir.Text(constant), text);
        ir.Emit(Label, ir.NewLabel());
    }
    Operand narrow = ir.Global(TypeKind::Integer), wide = ir.Global(TypeKind::Double);
    wide->owner->qualifiedName = narrow->owner->qualifiedName;
    ir.Store(DoubleZero, wide);
    ir.Store(IntegerOne, narrow);

    auto linked = MiniLinker::Link(GenerateIA32(ir), {});
    const StringStorage* slots[6];
    ASSERT_EQ(linked->Data().size(), sizeof slots);
    std::memcpy(slots, linked->Data().data(), sizeof slots);
    EXPECT_EQ(std::vector(slots, std::end(slots)),
              (std::vector<const StringStorage*>{nullptr, ir.Text("abc")->value.text.Storage(),
                                                 ir.Text("ABC")->value.text.Storage(), nullptr, nullptr, nullptr}));
}

// Each name in a record of its own, as a routine kept from an earlier compile has it: the linker finds those by their
// text, and where it did not, the store and the load would reach different slots or none.
TEST(Linker, FindsOneGlobalUnderNamesOfOtherRecordsAndSpellings) {
    IA32Program program;
    Operand stored = program.Global(TypeKind::Integer);
    stored->owner->qualifiedName = CountedString("Total");
    for (const char* spelling : {"TOTAL", "Total"}) {
        Operand shown = program.Global(TypeKind::Integer);
        shown->owner->qualifiedName = CountedString(spelling);
        program.Store(program.Int(5), stored);
        program.Emit(Label, program.NewLabel());
        program.Show(shown);
    }
    EXPECT_EQ(program.Run(), (Shown{5, 5}));
}

TEST(Linker, MakesOneStubForARunTimeRoutineHoweverItIsSpelt) {
    IRBuilder ir;
    ir.Call("Seven");
    ir.Routine("Other");
    ir.Call("SEVEN");
    ir.Compute(FuncAddress, ir.Text("Eight"), NilOperand, TypeKind::Address);
    runtime::RuntimeSymbolTable table;
    table.Add("seven", Seven);
    table.Add("Eight", Seven);

    auto program = GenerateIA32(ir);
    auto linked = MiniLinker::Link(program, table);
    auto stubs = linked->Code().subspan(program->codeObjects[0]->Length() + program->codeObjects[1]->Length());
    // jmp rel32 to the routine, measured from the end of the jump, where the code lies now; then a nop.
    constexpr uint32_t kJumpLength = 5;
    CodeStorage expected(ByteOrder::LittleEndian);
    expected.Append8(0xE9);
    expected.Append32(reinterpret_cast<uintptr_t>(Seven) - (reinterpret_cast<uintptr_t>(stubs.data()) + kJumpLength));
    expected.Append8(0x90);
    EXPECT_EQ(Bytes(stubs.begin(), stubs.end()), BytesOf(expected));
}

// The caller that hands its program over gets the same code, and a routine that another reference holds, as a program
// that the next compile takes routines over from does, keeps its bytes.
TEST(Linker, GivesBackTheCodeOfAProgramHandedOverOnceItIsCopied) {
    IRBuilder ir;
    ir.Call("Seven");
    ir.Call("Other");
    ir.Routine("Other");
    ir.Call("Kept");
    ir.Routine("Kept");
    ir.Call("Seven");
    runtime::RuntimeSymbolTable table;
    table.Add("Seven", Seven);

    auto program = GenerateIA32(ir);
    ASSERT_EQ(program->codeObjects.Count(), 3);
    uint32_t routines = 0;
    for (const SmartRef<CodeObject>& code : program->codeObjects) routines += code->Length();
    auto linked = MiniLinker::Link(program, table);
    ASSERT_TRUE(linked);

    SmartRef<CodeObject> kept = program->codeObjects[2];
    const Bytes keptBytes = BytesOf(*kept);
    auto relinked = MiniLinker::LinkAndGiveBack(std::move(program), table);
    ASSERT_TRUE(relinked);

    // The routines reach each other and the stubs by distances, which do not depend on where the code lies.
    ASSERT_EQ(relinked->Code().size(), linked->Code().size());
    EXPECT_EQ(Bytes(relinked->Code().begin(), relinked->Code().begin() + routines),
              Bytes(linked->Code().begin(), linked->Code().begin() + routines));
    EXPECT_EQ(BytesOf(*kept), keptBytes);
}

TEST(Linker, PrefersTheProgramsOwnRoutineForCallsAndAddresses) {
    IA32Program program;
    program.table->Add("Both", Seven);
    program.table->Add("Outside", Seven);
    Operand result = program.Local(TypeKind::Integer);
    for (const char* name : {"both", "Outside"}) {
        program.Call(name, {}, result);
        program.Show(result);
        program.CallPointer(program.Compute(FuncAddress, program.Text(name), NilOperand, TypeKind::Address), {},
                            result);
        program.Show(result);
    }
    program.Routine("Both");
    program.Emit(Rval, IntegerOne);
    EXPECT_EQ(program.Run(), (Shown{1, 1, 7, 7}));
}

TEST(Linker, QuietlyGivesNoProgramForAnUnknownRoutineOrOneOfALibrary) {
    runtime::RuntimeSymbolTable table;
    table.Add("Seven", Seven);
    for (IROpcode opcode : {Call, FuncAddress}) {
        for (auto [name, library] : {std::pair("Unknown", ""), {"Seven", "x"}, {"Own", "x"}}) {
            IRBuilder ir;
            ir.Compute(opcode, ir.Text(name), ir.Text(library), TypeKind::Integer);
            ir.Routine("Own");
            EXPECT_EQ(MiniLinker::Link(GenerateIA32(ir), table), nullptr) << name;
        }
    }
}

TEST(Linker, GivesNoProgramAfterAFailedCheck) {
    IRBuilder ir;
    ir.Store(IntegerOne, ir.Global(TypeKind::Integer));
    auto program = GenerateIA32(ir);
    program->globalSizes.Clear();
    EXPECT_EQ(MiniLinker::Link(program, {}), nullptr);
    EXPECT_EQ(TakeReports(), Reports{"failed assertion: minilinker line 112"});
}

TEST(LinkedProgram, StartsEveryRunAfreshEvenAfterAnAbandonedOne) {
    IA32Program program;
    Operand global = program.Global(TypeKind::Integer);
    program.Show(global);
    program.Store(program.Int(5), global);
    program.CallPointer(program.AddressOf(runtime::RunRecord::LeaveCurrentRun));
    program.Show(global);
    EXPECT_EQ(program.Run(), Shown{0});
    EXPECT_EQ(program.Run(), Shown{0});
}

TEST(LinkedProgram, CannotWriteToItsCode) {
    IA32Program program;
    program.Run();
    EXPECT_EQ(PageAccess(program.linked->Code().data()), "r-x");
}

// A program's pages wait in the pool for the next one: not executable, and with nothing of the old code left in them.
TEST(CodePagePool, KeepsNothingOfTheCodeOfAProgramThatIsGone) {
    constexpr size_t kLength = 8192;
    CodePagePool pool;
    platform::ExecutableMemory pages = pool.Take(kLength);
    ASSERT_TRUE(pages);
    std::ranges::fill(pages.Bytes(), uint8_t{0xCC});
    ASSERT_TRUE(pages.Seal());
    const uint8_t* where = pages.Bytes().data();
    ASSERT_EQ(PageAccess(where + kLength - 1), "r-x");

    pool.GiveBack(std::move(pages));
    EXPECT_EQ(PageAccess(where), "rw-");
    EXPECT_EQ(PageAccess(where + kLength - 1), "rw-");

    platform::ExecutableMemory again = pool.Take(16);
    ASSERT_EQ(again.Bytes().data(), where);
    EXPECT_EQ(std::count(where, where + kLength, uint8_t{0}), kLength);
}

}  // namespace
}  // namespace qz::test
