// Jumps, calls and exceptions, executed.
#include <gtest/gtest.h>

#include "IA32Program.h"

namespace qz::test {
namespace {

using enum IROpcode;

constexpr auto kInteger = TypeKind::Integer;
constexpr auto kDouble = TypeKind::Double;

// i runs from -2 to 2. It is shown at -2 and -1, 100 stands in for 0, 1 is skipped by the first
// jump, and 2 is shown last. An unsigned comparison at the bottom would take -1 for a large number
// and end the loop after one round.
TEST(IA32Jumps, GoBothWaysAndCompareWithSign) {
    IA32Program program;
    Operand top = program.NewLabel(), notZero = program.NewLabel(), next = program.NewLabel();
    Operand i = program.Store(program.Int(-2), program.Local(kInteger));
    program.Emit(Label, top);
    program.Emit(IfEQi, i, program.Int(1), next);
    program.Emit(IfNEi, i, IntegerZero, notZero);
    program.Show(program.Int(100));
    program.Emit(Jump, NilOperand, NilOperand, next);
    program.Emit(Label, notZero);
    program.Show(i);
    program.Emit(Label, next);
    program.Emit(AddI, i, IntegerOne, i);
    program.Emit(IfLTi, i, program.Int(3), top);
    EXPECT_EQ(program.Run(), (Shown{-2, -1, 100, 2}));
}

double Weigh(float single, int32_t integer, double real, bool flag) {
    return flag ? single + 10 * integer + 100 * real : 0;
}
// Only the low byte of a Boolean result counts. It is 0 here, so a caller that tests the whole
// register would see true.
uint32_t FalseWithRubbishAbove() { return 0xABCDEF00; }
// A null pointer counts as an empty string.
int32_t LengthOf(const StringStorage* string) { return string ? string->length : 0; }

// Mixed shows the length of "abcde" before it returns, so 5 comes first. Its result is 0.25 + 10 *
// 7 + 100 * 0.5 = 120.25; then come half of 3 and the false flag.
TEST(IA32Calls, CarryEveryTypeBetweenRoutinesAndC) {
    IA32Program program;
    Operand result = program.Global(kDouble);
    program.Call("Mixed", {program.Double(0.5), program.Int(7), program.Single(0.25), BooleanTrue, program.Text("abc")},
                 result);
    program.Show(result);

    Operand single = program.Field(TypeKind::Single);
    Operand half = program.Compute(FuncAddress, program.Text("Half"), NilOperand, TypeKind::Address);
    program.CallPointer(half, {program.Single(3)}, single);
    program.Show(single);

    Operand flag = program.Local(TypeKind::Boolean);
    program.CallPointer(program.AddressOf(FalseWithRubbishAbove), {}, flag);
    program.Show(flag);

    // What is emitted after Routine belongs to that routine. The calls above name it before it
    // exists.
    auto [d, i, f, b, s] =
        program.Routine("Mixed", kDouble, kInteger, TypeKind::Single, TypeKind::Boolean, TypeKind::String);
    Operand joined = program.Local(TypeKind::String), length = program.Local(kInteger), weight = program.Local(kDouble);
    program.Call(IntrinsicId::AddString, {s, program.Text("de")}, joined);
    program.CallPointer(program.AddressOf(LengthOf), {joined}, length);
    // Comes after LengthOf, which still reads the string.
    program.Call(IntrinsicId::UnlockString, {joined});
    program.Show(length);
    // The order differs from Mixed's own parameters, so each value has to be passed on by its type
    // and width and not as one block.
    program.CallPointer(program.AddressOf(Weigh), {f, i, d, b}, weight);
    program.Emit(Rval, weight);

    auto [whole] = program.Routine("Half", TypeKind::Single);
    program.Emit(Rval, program.Compute(DivD, whole, program.Double(2), TypeKind::Single));

    EXPECT_EQ(program.Run(), (Shown{5, 120.25, 1.5, 0}));
}

TEST(IA32Calls, RecurseAndWriteThroughAReferenceToALocal) {
    IA32Program program;
    const DataType reference = DataType(kInteger).ReferenceTo();
    Operand calls = program.Store(IntegerZero, program.Local(kInteger)), total = program.Local(kInteger);
    program.Call("Factorial", {program.Int(10), program.Compute(Ref, calls, NilOperand, reference)}, total);
    program.Show(total);
    // The routine changed this local through its address, so it must be read from memory and not
    // from a register that still holds 0.
    program.Show(calls);

    auto [n, counter] = program.Routine("Factorial", kInteger, reference);
    Operand done = program.NewLabel();
    // Adds one to the caller's variable on each call, so 10 down to 1 makes ten.
    program.Emit(PokeI,
                 program.Compute(AddI, program.Compute(PeekI, counter, NilOperand, kInteger), IntegerOne, kInteger),
                 NilOperand, counter);
    Operand product = program.Store(IntegerOne, program.Local(kInteger));
    // The recursion ends only at 1, so n must start at 1 or above.
    program.Emit(IfEQi, n, IntegerOne, done);
    program.Call("Factorial", {program.Compute(SubI, n, IntegerOne, kInteger), counter}, product);
    program.Emit(MulI, product, n, product);
    program.Emit(Label, done);
    program.Emit(Rval, product);

    EXPECT_EQ(program.Run(), (Shown{3628800, 10}));
}

class IA32Exceptions : public testing::Test {
protected:
    IA32Exceptions() { exception.referenceCount = 1; }

    void Raise() { program.Call(IntrinsicId::RaiseException, {program.AddressOf(&exception)}); }
    void ShowWhetherCaught(Operand variable) {
        // Compares the pointer, so 1 means that this very object was caught.
        program.Show(program.Compute(EQi, variable, program.AddressOf(&exception), TypeKind::Boolean));
    }

    // As the translation ends every routine: whatever lands here is passed on.
    void PassOn() {
        Operand caught = program.Local(TypeKind::Object), done = program.NewLabel();
        program.Emit(Catch, caught, NilOperand, done);
        program.Call(IntrinsicId::ReraiseException, {caught});
        program.Emit(Label, done);
    }

    IA32Program program;
    runtime::ObjectHeader exception = {};
};

// The normal path jumps from the first Catch to its label and skips the -1. Raiser's exception
// skips the -2 and shows 1, and the exception raised in the same routine skips the -3 and shows 3.
TEST_F(IA32Exceptions, LandAtTheNextCatchWhichTheNormalPathSkips) {
    Operand caught = program.Local(TypeKind::Object), after = program.NewLabel();
    program.Show(program.Int(1));
    program.Emit(Catch, caught, NilOperand, after);
    program.Show(program.Int(-1));
    program.Emit(Label, after);

    program.Call("Raiser", {program.Double(1), program.Int(2)});
    program.Show(program.Int(-2));
    program.Store(IntegerZero, caught);  // still in a register when the handler is generated
    program.Emit(Catch, caught);
    ShowWhetherCaught(caught);

    Raise();
    program.Show(program.Int(-3));
    // Without a variable, the exception is caught and its object is not kept.
    program.Emit(Catch);
    program.Show(program.Int(3));

    program.Routine("Raiser", kDouble, kInteger);
    for (int i = 0; i < 6; ++i) program.Store(program.Int(i), program.Local(kInteger));  // writes every register
    Raise();
    PassOn();

    EXPECT_EQ(program.Run(), (Shown{1, 1, 3}));
}

// The caller expects a double that Fails never delivers. The x87 stack has eight places, so if
// each of the twenty rounds left something there, the final 1 + 2 would no longer give 3.
TEST_F(IA32Exceptions, LeaveNoFloatingResultOnTheX87Stack) {
    Operand top = program.NewLabel(), count = program.Global(kInteger);
    program.Emit(Label, top);
    program.Call("Fails", {}, program.Local(kDouble));
    program.Show(program.Int(-1));
    program.Emit(Catch);
    program.Emit(AddI, count, IntegerOne, count);
    program.Emit(IfLTi, count, program.Int(20), top);
    program.Show(program.Compute(AddD, program.Double(1), program.Double(2), kDouble));

    program.Routine("Fails");
    Raise();
    PassOn();
    program.Emit(Rval, DoubleZero);

    EXPECT_EQ(program.Run(), Shown{3});
}

TEST_F(IA32Exceptions, ReachVariablesAtAnyDepthOfAHugeFrame) {
    // A signed 16-bit offset reaches 32768 bytes below its base but not 32772. The depths must
    // rise in multiples of 4.
    constexpr int kDepths[] = {32768, 32772, 80000};
    int depth = 4;  // the current object
    for (int wanted : kDepths) {
        // Fills the frame up to 4 bytes short of the wanted depth, so that the next variable ends
        // exactly there. From 4 this stops at 32764, and the variable brings it to 32768.
        for (; depth < wanted - 4; depth += 4) program.Local(kInteger);
        Operand caught = program.Store(IntegerZero, program.Local(TypeKind::Object));
        depth += 4;
        Raise();
        program.Emit(Catch, caught);
        ShowWhetherCaught(caught);
    }
    EXPECT_EQ(program.Run(), (Shown{1, 1, 1}));
}

TEST_F(IA32Exceptions, StopARecursionWhoseFrameIsLargerThanTheStacksReserve) {
    program.Call("Deep", {}, program.Local(kDouble));
    program.Show(program.Int(-1));
    program.Emit(Catch);
    program.Show(program.Int(1));

    program.Routine("Deep");
    // These make a frame of at least 320000 bytes, so one call can step far past the end of the
    // stack.
    for (int i = 0; i < 40000; ++i) program.Local(kDouble);
    // Nothing ends this recursion but the exception, which PassOn hands up through each frame to
    // the Catch in the main code.
    program.Call("Deep", {}, program.Local(kDouble));
    PassOn();
    program.Emit(Rval, DoubleZero);

    EXPECT_EQ(program.Run(), Shown{1});
}

// Each round emits four instructions: Label, IfLTi, AddI and Store. Execution jumps over the
// raise, runs the rounds and then jumps back to it, so both that jump and the way to the handler
// span the whole body.
TEST_F(IA32Exceptions, CrossABodyOfFiftyThousandInstructions) {
    constexpr int kRounds = 12500;
    Operand count = program.Global(kInteger), end = program.NewLabel(), caught = program.Local(TypeKind::Object);
    Operand rounds = program.NewLabel(), raise = program.NewLabel();
    program.Emit(Jump, NilOperand, NilOperand, rounds);
    program.Emit(Label, raise);
    Raise();
    program.Emit(Label, rounds);
    for (int i = 0; i < kRounds; ++i) {
        program.Emit(Label, program.NewLabel());
        // count does not go below zero, so this jump is not taken, but its distance to the end
        // still has to be encoded.
        program.Emit(IfLTi, count, IntegerZero, end);
        program.Store(program.Compute(AddI, count, IntegerOne, kInteger), count);
    }
    program.Emit(Jump, NilOperand, NilOperand, raise);
    program.Emit(Catch, caught);
    ShowWhetherCaught(caught);
    program.Emit(Label, end);
    program.Show(count);
    EXPECT_EQ(program.Run(), (Shown{1, kRounds}));
}

}  // namespace
}  // namespace qz::test
