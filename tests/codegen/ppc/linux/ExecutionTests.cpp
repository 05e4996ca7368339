// Hand-built IR, executed: the cases that no script reaches, or not reliably.
#include <gtest/gtest.h>

#include <cmath>

#include "../Words.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

using enum IROpcode;
using Shown = std::vector<double>;

// Builds routines in IR through a fixture that is itself the IRBuilder, generates PowerPC code
// from them and runs it in a PowerPCRunner. Running code reports values by calling ShowInteger and
// ShowDouble, which append to one list, so each test checks results and their order together. A
// test emits everything first and calls Execute last, because generation and running both happen
// there.
constexpr TypeKind kInteger = TypeKind::Integer;
constexpr TypeKind kDouble = TypeKind::Double;

class PPCExecution : public testing::Test, public IRBuilder {
protected:
    PPCExecution() {
        runner.Provide("ShowInteger", [this](int32_t value) { shown.push_back(value); });
        runner.Provide("ShowDouble", [this](double value) { shown.push_back(value); });
    }

    // Anything that is not floating goes to ShowInteger, so a Boolean appears in the list as 0 or
    // 1.
    void Show(Operand value) { Call(IsFloating(value->type.Kind()) ? "ShowDouble" : "ShowInteger", {value}); }
    Operand RoutineAddress(const char* name) { return Compute(FuncAddress, Text(name), NilOperand, TypeKind::Address); }

    void Pad(int words) {
        while (words--) Emit(NoOp);
    }

    // The list is not cleared here, so a second call in one test would return the first run's
    // values as well.
    Shown Execute(PowerPCOptions options = {}) {
        outcome = runner.Run(GeneratePowerPC(*this, options));
        return shown;
    }

    PowerPCRunner runner;
    PowerPCRunner::Outcome outcome;
    // A double holds every int32_t exactly, so integers lose nothing by sharing this list.
    Shown shown;
};

// Where the two processors' instructions disagree, the answers are IA-32's.
TEST_F(PPCExecution, ComputesWhatIA32Computes) {
    // IA-32 answers INT32_MIN for NaN and whatever does not fit, where PowerPC's own conversion
    // saturates and would make 3e10 INT32_MAX. The fraction is dropped before the range counts:
    // 2147483647.9 still fits.
    const struct {
        double value;
        double integer;
    } conversions[] = {
        {3e10, INT32_MIN},         {INFINITY, INT32_MIN},      {2147483648.0, INT32_MIN},
        {2147483647.9, INT32_MAX}, {-2147483648.9, INT32_MIN}, {-1e10, INT32_MIN},
        {-INFINITY, INT32_MIN},    {NAN, INT32_MIN},           {-2.9, -2},
    };
    Shown expected;
    for (const auto& [value, integer] : conversions) {
        Show(Compute(DtoI, Double(value), NilOperand, kInteger));
        expected.push_back(integer);
    }
    for (int32_t dividend : {7, -7, INT32_MIN}) {
        Operand zero = Store(Int(0), Local(kInteger));
        Show(Compute(DivI, Int(dividend), zero, kInteger));
        Show(Compute(Mod, Int(dividend), zero, kInteger));
        Show(Compute(DivI, Int(dividend), Int(2), kInteger));
        // A zero divisor gives quotient 0 and leaves the dividend as remainder. For -7 the three
        // are 0, -7 and -3; an arithmetic shift alone would halve it to -4.
        expected.insert(expected.end(), {0, double(dividend), double(dividend / 2)});
    }
    for (IROpcode comparison : {EQd, NEd, LTd, LEd})
        Show(Compute(comparison, Double(NAN), Double(1), TypeKind::Boolean));
    // LEd is expected to answer 1 for a NaN, as "not greater" would, although LTd and EQd both
    // answer 0.
    expected.insert(expected.end(), {0, 1, 0, 1});
    EXPECT_EQ(Execute(), expected);
}

TEST_F(PPCExecution, LoadsConstantsOfEveryWidth) {
    // The first four lie on either side of the signed 16-bit immediate's limits. The last two need
    // a high half, and the low half of INT32_MIN is zero.
    const Shown integers = {32767, 32768, -32768, -32769, 0x12345678, INT32_MIN};
    Shown expected = integers;
    for (double value : integers) Show(Int(value));
    // 1e-42f is denormal as a Single, as 5e-324 below is as a Double.
    for (float value : {1.0f, 0.1f, 1e-42f}) {
        Show(Single(value));
        expected.push_back(value);
    }
    for (double value : {1.0, -0.1, 5e-324}) {
        Show(Double(value));
        expected.push_back(value);
    }
    EXPECT_EQ(Execute(), expected);
}

// Each value is still wanted when the next is made, and all of them again at the end.
TEST_F(PPCExecution, KeepsMoreValuesAliveThanThereAreRegisters) {
    constexpr int kCount = 40;
    std::vector<Operand> integers = {Int(1)}, doubles = {Double(0.5)};
    for (int i = 1; i < kCount; ++i) {
        // Element i is 1 + i(i+1)/2, and its Double counterpart 0.5 + i(i+1)/2, so each value
        // depends on the one before.
        integers.push_back(Compute(AddI, integers.back(), Int(i), kInteger));
        doubles.push_back(Compute(AddD, doubles.back(), Double(i), kDouble));
    }
    Operand integerSum = Local(kInteger), doubleSum = Local(kDouble);
    Store(Int(0), integerSum);
    Store(Double(0), doubleSum);
    double expected = 0;
    // Going backwards keeps the earliest values alive longest. The sum is the first source of one
    // addition and the second of the other, so a destination shared with either source is covered.
    // The totals are 10,660 + 40 and 10,660 + 20.
    for (int i = kCount - 1; i >= 0; --i) {
        Emit(AddI, integerSum, integers[i], integerSum);
        Emit(AddD, doubles[i], doubleSum, doubleSum);
        expected += i * (i + 1) / 2;
    }
    Show(integerSum);
    Show(doubleSum);
    EXPECT_EQ(Execute(), (Shown{expected + kCount, expected + kCount * 0.5}));
}

// These write a register that no operand is left in. The runner finds it changed unless it is saved all the same.
TEST_F(PPCExecution, SavesRegistersThatEndUpHoldingNothing) {
    Show(Compute(DtoI, Double(-2.9), NilOperand, kInteger));
    Call("Rounds");
    Routine("Rounds");
    // 16,777,219 lies halfway between two Singles, and the tie goes to the even one, 16,777,220.
    Show(Compute(ItoD, Int(16'777'219), NilOperand, TypeKind::Single));
    EXPECT_EQ(Execute(), (Shown{-2, 16'777'220}));
}

TEST_F(PPCExecution, DeliversNineteenDoublesToAnOutsideRoutine) {
    // The handler takes no parameters and fetches the arguments one by one, as there are more than
    // registers carry and the last must come from the stack.
    runner.Provide("Many", [this] {
        for (int i = 0; i < 19; ++i) shown.push_back(runner.Machine().NextArgument<double>());
    });
    Shown expected;
    std::vector<Operand> arguments;
    for (int i = 1; i <= 19; ++i) arguments.push_back(Double(expected.emplace_back(i)));
    Call("Many", arguments);
    EXPECT_EQ(Execute(), expected);
}

TEST_F(PPCExecution, ReadsAndWritesThroughEveryFormOfOffset) {
    // The pointer is to the middle of the block, so offsets from -40,000 to 32,767 all stay inside
    // it.
    runner.Provide("Block", [this] { return runner.Machine().Allocate(100'000) + 50'000; });
    Operand block = Local(kInteger);
    Call("Block", {}, block);

    const struct {
        IROpcode poke, peek;
        Operand value;
    } kinds[] = {
        {PokeI, PeekI, Int(-5)}, {PokeF, PeekF, Single(1.5f)}, {PokeD, PeekD, Double(0.1)}, {PokeB, PeekB, Int(0x80)}};
    Shown expected;
    // 32,767 and -32,768 are the last displacements a load or store can encode; -40,000 needs
    // another form.
    for (int32_t bytes : {0, 32'766, 32'767, -32'768, -40'000}) {
        Operand constant = bytes ? Int(bytes) : NilOperand;
        Operand variable = Store(Int(bytes), Local(kInteger));
        for (const auto& [poke, peek, value] : kinds) {
            // Writing by constant and reading by variable, then the reverse, shows that both forms
            // reach the same address. A zero constant is passed as no offset at all.
            Emit(poke, value, constant, block);
            Show(Compute(peek, block, variable, value->type));
            Emit(poke, value, variable, block);
            Show(Compute(peek, block, constant, value->type));
        }
        // The byte 0x80 comes back as 1: PeekB yields a truth value, not the byte.
        expected.insert(expected.end(), {-5, -5, 1.5, 1.5, 0.1, 0.1, 1, 1});
    }
    EXPECT_EQ(Execute(), expected);
}

TEST_F(PPCExecution, LeavesTheOffsetOfAPeekAlone) {
    Operand first = Store(Int(11), Local(kInteger));
    Store(Int(22), Local(kInteger));
    Operand offset = Store(Int(4), Local(kInteger));
    // Relies on consecutive Integer locals lying four bytes apart in order of creation, so that 4
    // past the first finds 22.
    Operand pointer = Compute(Ref, first, NilOperand, TypeKind::Address);
    Emit(Label, NewLabel());
    Operand value = Compute(PeekI, pointer, offset, kInteger);
    Show(offset);
    Show(value);
    EXPECT_EQ(Execute(), (Shown{4, 22}));
}

TEST_F(PPCExecution, UsesTheLargestFrame) {
    Operand last = nullptr;
    // Makes 8,173 locals, 32,692 bytes, which leaves 76 below the 32 KiB that a displacement from
    // a register reaches.
    for (int bytes = 0; bytes < 32'692; bytes += 4) last = Local(kInteger);
    Store(Int(7), last);
    Emit(Label, NewLabel());
    Show(last);
    EXPECT_EQ(Execute(), Shown{7});
}

// Each kind of conditional branch goes back over 64 KiB once and falls through once, and so do those that go forwards.
TEST_F(PPCExecution, BranchesAndLandsAcrossALongRoutine) {
    constexpr int kFar = 16'400;
    // Each limit makes the branch taken when passes is 1 and not when it is 2. The first pass
    // skips the padding, shows 1 and goes back; the second shows -1 and 2 and falls out.
    for (auto [branch, against] : {std::pair(IfEQi, 1), {IfNEi, 2}, {IfLTi, 2}}) {
        Operand passes = Store(Int(0), Local(kInteger));
        Operand top = NewLabel(), skip = NewLabel();
        Emit(Label, top);
        Emit(AddI, passes, Int(1), passes);
        Emit(branch, passes, Int(against), skip);
        Show(Int(-1));
        Pad(kFar);
        Emit(Label, skip);
        Show(passes);
        Emit(branch, passes, Int(against), top);
    }

    Operand caught = Local(TypeKind::Object), end = NewLabel();
    // The raise must not return, or -2 would be shown. The handler shows 77, then jumps over the
    // second padding and -3.
    Call(IntrinsicId::RaiseException, {Int(77)});
    Show(Int(-2));
    Pad(kFar);
    Emit(Catch, caught, NilOperand, end);
    Show(caught);
    Emit(Jump, NilOperand, NilOperand, end);
    Pad(kFar);
    Show(Int(-3));
    Emit(Label, end);
    EXPECT_EQ(Execute(), (Shown{1, -1, 2, 1, -1, 2, 1, -1, 2, 77}));
}

TEST_F(PPCExecution, ServesThousandsOfPendingBranches) {
    Operand wanted = Store(Int(1), Local(kInteger));
    Operand end = NewLabel();
    // All 3,500 branches wait for one label, and only number 1234 is taken, since it alone
    // compares with 1.
    for (int i = 0; i < 3500; ++i) Emit(IfEQi, wanted, i == 1234 ? IntegerOne : IntegerZero, end);
    Show(Int(-1));
    Pad(1000);
    Emit(Label, end);
    Show(wanted);
    EXPECT_EQ(Execute(), Shown{1});
}

class PPCOffsets : public PPCExecution, public testing::WithParamInterface<bool> {};

// With long offsets the slots lie beyond 64 KiB, so that both halves of an offset count. A stub's own is always short.
TEST_P(PPCOffsets, ReachRoutinesAndStrings) {
    const bool isLong = GetParam();
    const uint32_t import = runner.Machine().AddRoutine([](int32_t n) { return n + 1; });
    Call("Print", {Text("near")});
    Operand text = Local(TypeKind::String);
    // Each distinct string adds a slot, so "far" gets one beyond those of 17,000 others.
    for (int i = 0; isLong && i < 17'000; ++i) Store(Text(IntegerToString(i)), text);
    Call("Print", {Text("far")});

    Operand result = Local(kInteger);
    // 20 is doubled to 40 by a routine defined further down, raised to 41 by the import, and
    // shown, each time through a pointer.
    CallPointer(RoutineAddress("Twice"), {Int(20)}, result);
    CallPointer(Int(import), {result}, result);
    CallPointer(RoutineAddress("ShowInteger"), {result});
    CallPointer(RoutineAddress("Print"), {Text("both called and pointed to")});
    auto [n] = Routine("Twice", kInteger);
    Call("Print", {Text("in Twice")});
    Emit(Rval, Compute(AddI, n, n, kInteger));

    EXPECT_EQ(Execute({isLong, isLong}), Shown{41});
    EXPECT_EQ(outcome.printed, (std::vector<std::string>{"near", "far", "in Twice", "both called and pointed to"}));
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, PPCOffsets, testing::Bool());

}  // namespace
}  // namespace qz::test
