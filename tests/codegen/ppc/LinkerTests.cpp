// What the linker lays out for PowerPC, and what it refuses. That its output runs is shown under linux/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Words.h"
#include "codegen/minilinker.h"

namespace qz::test {
namespace {

using enum IROpcode;
using enum TypeKind;

// The tests only look for this value in a slot; nothing is read from that address.
constexpr uintptr_t kOutsideDescriptor = 0x12345678;

// The table knows Outside alone, so any other routine has to come from the program itself. The
// result is null when linking fails.
std::unique_ptr<LinkedProgram> Link(const SmartRef<CompiledProgram>& program) {
    runtime::RuntimeSymbolTable table;
    table.Insert("Outside", kOutsideDescriptor);
    return MiniLinker::Link(program, table);
}

// Data comes to three words: the descriptor of Outside at 0, then a descriptor for Inside at 4,
// made of its code address and the data address for r2. Names that differ only in case share
// these.
TEST(PPCLinker, GivesEachRoutineOneSlotAndEachOutsideOneAStub) {
    IRBuilder ir;
    for (const char* name : {"Outside", "OUTSIDE", "Inside"}) ir.Call(name);
    for (const char* name : {"Inside", "inside"}) {
        ir.CallPointer(ir.Compute(FuncAddress, ir.Text(name), NilOperand, Address));
    }
    ir.Routine("Inside");
    SmartRef<CompiledProgram> program = GeneratePowerPC(ir);
    std::unique_ptr<LinkedProgram> linked = Link(program);
    ASSERT_TRUE(linked);

    // Inside is expected directly behind the main code, so the length of the first code object
    // gives its place.
    const uint8_t* inside = linked->Code().data() + program->codeObjects.First()->Length();
    std::vector<uintptr_t> slots(linked->Data().size() / sizeof(uintptr_t));
    std::memcpy(slots.data(), linked->Data().data(), linked->Data().size());
    EXPECT_EQ(slots, (std::vector{kOutsideDescriptor, reinterpret_cast<uintptr_t>(inside),
                                  reinterpret_cast<uintptr_t>(linked->Data().data())}));

    const Words code = WordsOf(linked->Code());
    EXPECT_EQ(std::ranges::count(code, 0x81820000), 1) << "the stub's lwz r12, 0(r2)";
    EXPECT_EQ(std::ranges::count(code, 0x3BE20004), 2) << "la r31, 4(r2)";
    // The calls are two to Outside, two through pointers and one direct to Inside. The first four
    // may change r2 and need it back; the last stays within the program, and a nop stands in the
    // reload's place.
    EXPECT_EQ(std::ranges::count(code, 0x80410014), 4) << "a reload of r2 after each call but the direct one";
    EXPECT_EQ(std::ranges::count(code, 0x60000000), 1) << "a nop after that";
}

TEST(PPCLinker, GivesNoProgramForARoutineThatIsNotToBeHad) {
    for (IROpcode opcode : {Call, FuncAddress}) {
        // An unknown name fails, and so does a known one when it is asked for from library "x":
        // being in the table does not help there.
        for (auto [name, library] : {std::pair("Unknown", ""), {"Outside", "x"}}) {
            IRBuilder ir;
            Operand libraryOperand = *library ? ir.Text(library) : NilOperand;
            ir.Emit(opcode, ir.Text(name), libraryOperand, ir.Local(Integer));
            EXPECT_FALSE(Link(GeneratePowerPC(ir))) << name;
        }
    }
}

// Slots take 4 bytes and offsets are signed 16-bit numbers. The last of 8192 globals lies at
// 32764, which fits; the next would lie at 32768, one past the largest offset.
TEST(PPCLinker, GivesNoProgramWhenAnOffsetDoesNotFit) {
    for (int globals : {8192, 8193}) {
        IRBuilder ir;
        for (int i = 0; i < globals; ++i) ir.Store(IntegerOne, ir.Global(Integer));
        EXPECT_EQ(Link(GeneratePowerPC(ir)) != nullptr, globals == 8192);
    }
}

// The stub of a routine that is first called after them still reads its slot with a short offset.
TEST(PPCLinker, PutsStringsWithLongOffsetsAfterTheOtherSlots) {
    for (bool longStringOffsets : {false, true}) {
        IRBuilder ir;
        Operand text = ir.Local(String);
        // Each text is different, so each needs its own slot. Together they take 32768 bytes,
        // which leaves no short offset for the global and for Outside unless the strings come
        // after these.
        for (int i = 0; i < 8192; ++i) ir.Store(ir.Text(IntegerToString(i)), text);
        ir.Store(IntegerOne, ir.Global(Integer));
        ir.Call("Outside");
        EXPECT_EQ(Link(GeneratePowerPC(ir, {false, longStringOffsets})) != nullptr, longStringOffsets);
    }
}

TEST(PPCLinker, GivesNoProgramWhenACallCannotReach) {
    IRBuilder ir;
    ir.Call("Outside");
    SmartRef<CompiledProgram> program = GeneratePowerPC(ir);
    // A branch reaches just short of 32 MiB forward. The padding goes behind the call's own
    // routine, which puts the stub for Outside out of its reach.
    program->codeObjects.Last()->AppendBytes(std::vector<uint8_t>(32 * 1024 * 1024));
    EXPECT_FALSE(Link(program));
}

// Linking succeeds, but Run must answer with a failed check and return.
TEST(PPCLinker, NeverRunsTheCodeInThisProcess) {
    IRBuilder ir;
    std::unique_ptr<LinkedProgram> linked = Link(GeneratePowerPC(ir));
    ASSERT_TRUE(linked);
    runtime::ScriptEventSink sink;
    linked->Run(sink);
    EXPECT_EQ(TakeReports(), FailedCheck("minilinker", 589));
}

}  // namespace
}  // namespace qz::test
