// Arithmetic and data movement, executed with their operands in every kind of home.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "IA32Program.h"

namespace qz::test {
namespace {

using enum IROpcode;

constexpr auto kBoolean = TypeKind::Boolean;
constexpr auto kInteger = TypeKind::Integer;
constexpr auto kSingle = TypeKind::Single;
constexpr auto kDouble = TypeKind::Double;
constexpr ScopeKind kHomes[] = {ScopeKind::Global, ScopeKind::Routine, ScopeKind::Class};

// No home stands for a constant.
using Source = std::optional<ScopeKind>;
constexpr Source kSources[] = {std::nullopt, ScopeKind::Global, ScopeKind::Routine, ScopeKind::Class};

// Types other than the two floating ones, so also Boolean, String and Object, get an integer
// constant. Without a source the constant itself becomes the operand; otherwise it is stored in a
// new variable of that scope and the variable is returned.
Operand Place(IRBuilder& ir, Source source, TypeKind type, double value) {
    if (type == TypeKind::None) return NilOperand;
    Operand constant = type == kDouble ? ir.Double(value) : type == kSingle ? ir.Single(value) : ir.Int(value);
    return source ? ir.Store(constant, ir.Variable(*source, type)) : constant;
}

// Each row runs in 4 * 4 * 3 = 48 combinations of left source, right source and result home,
// gathered in one program. The values shown must come in the order in which the loops emitted
// them.
TEST(IA32Computation, EveryOperationWorksFromAndIntoEveryHome) {
    struct Types {
        TypeKind a, b, result;
    };
    constexpr Types integers = {kInteger, kInteger, kInteger}, doubles = {kDouble, kDouble, kDouble};
    // 4 and 260 share their low byte, so a comparison of bytes alone would call them equal. With a
    // NaN on either side, EQd and LTd give false and NEd gives true, but LEd gives true as well:
    // it behaves as "not greater".
    constexpr Types integerTest = {kInteger, kInteger, kBoolean}, doubleTest = {kDouble, kDouble, kBoolean};
    // Place turns this type into NilOperand, so the b of such a row is ignored.
    constexpr auto none = TypeKind::None;
    // Conversion cuts towards zero, so 2.7 gives 2. What does not fit, like 1e10 or a NaN, gives
    // INT32_MIN, the value that the x87 stores for an invalid conversion.
    constexpr Types truncation = {kDouble, none, kInteger};
    // Integer results wrap to 32 bits: -65537 * 65536 is -2^32 - 65536, which leaves -65536.
    // Division cuts towards zero, so -7 / 2 is -3 with remainder -1. Dividing by zero gives 0 and
    // leaves the dividend as the remainder, and INT32_MIN / -1 gives INT32_MIN with remainder 0.
    // The last two would trap if they reached a bare idiv.
    const struct {
        IROpcode opcode;
        Types types;
        // A double holds each int32_t and each float exactly, so one column type serves every row.
        double a, b, expected;
    } rows[] = {
        {AddI, integers, INT32_MAX, 2, INT32_MIN + 1},
        {SubI, integers, 3, 10, -7},
        {MulI, integers, -65537, 65536, -65536},
        {DivI, integers, -7, 2, -3},
        {DivI, integers, 7, 0, 0},
        {DivI, integers, 7, -1, -7},
        {DivI, integers, INT32_MIN, -1, INT32_MIN},
        {Mod, integers, -7, 2, -1},
        {Mod, integers, 7, 0, 7},
        {Mod, integers, INT32_MIN, -1, 0},
        {NegI, {kInteger, none, kInteger}, 5, 0, -5},
        {AddD, {kSingle, kDouble, kDouble}, 1.5, 0.25, 1.75},
        {SubD, {kDouble, kSingle, kSingle}, 1.5, 4, -2.5},
        {MulD, doubles, 1.5, -3, -4.5},
        {DivD, doubles, 3, 4, 0.75},
        {DivD, doubles, -1, 0, -INFINITY},
        {NegD, {kDouble, none, kDouble}, 0.1, 0, -0.1},
        {Store, {kDouble, none, kSingle}, 0.1, 0, 0.1f},
        {EQi, integerTest, 4, 4, true},
        {EQi, integerTest, 4, 260, false},
        {NEi, integerTest, 4, 4, false},
        {NEi, integerTest, 4, 5, true},
        {LTi, integerTest, -1, 1, true},
        {LTi, integerTest, 1, 1, false},
        {LEi, integerTest, 1, 1, true},
        {LEi, integerTest, 1, -1, false},
        {EQd, doubleTest, 2, 2, true},
        {EQd, doubleTest, 2, 3, false},
        {EQd, doubleTest, NAN, NAN, false},
        {NEd, doubleTest, 2, 2, false},
        {NEd, doubleTest, NAN, 2, true},
        {LTd, doubleTest, 1, 2, true},
        {LTd, doubleTest, 2, 2, false},
        {LTd, doubleTest, NAN, 2, false},
        {LEd, doubleTest, 1, 2, true},
        {LEd, doubleTest, 2, 2, true},
        {LEd, doubleTest, 3, 2, false},
        {LEd, doubleTest, 3, NAN, true},
        {ItoD, {kInteger, none, kDouble}, INT32_MIN + 1, 0, INT32_MIN + 1},
        {ItoD, {kInteger, none, kSingle}, 16777217, 0, 16777216},
        {DtoI, truncation, 2.7, 0, 2},
        {DtoI, {kSingle, none, kInteger}, -2.7, 0, -2},
        {DtoI, truncation, 1e10, 0, INT32_MIN},
        {DtoI, truncation, NAN, 0, INT32_MIN},
    };
    for (const auto& row : rows) {
        IA32Program program;
        Shown expected;
        for (Source left : kSources) {
            for (Source right : kSources) {
                for (ScopeKind home : kHomes) {
                    Operand a = Place(program, left, row.types.a, row.a);
                    Operand b = Place(program, right, row.types.b, row.b);
                    Operand result = program.Variable(home, row.types.result);
                    program.Emit(Label, program.NewLabel());  // so that nothing is still in a register
                    program.Emit(row.opcode, a, b, result);
                    // The result, too, must be read back from its home and not from the register
                    // it was computed in.
                    program.Emit(Label, program.NewLabel());
                    program.Show(result);
                    expected.push_back(row.expected);
                }
            }
        }
        EXPECT_EQ(program.Run(), expected) << IROpcodeNames[static_cast<int>(row.opcode)] << row.a << ", " << row.b;
    }
}

// Whichever way a constant is loaded, it arrives as the x87 reads its bits from memory: only a signalling NaN changes,
// as it would on any load, into the quiet NaN of the same payload. Each goes into every home and is read back.
TEST(IA32Computation, DoubleConstantsKeepEveryBit) {
    // An x87 load sets bit 51, the quiet bit, so this one is expected back as 0x7FF8000000000001.
    constexpr uint64_t kSignallingNaN = 0x7FF0000000000001;
    // The rows lie on both sides of what shorter forms can hold. 2147483647 fits an int32_t but
    // not a float, and 2147483648 is the reverse. The NaN ending in 20000000 keeps its payload in
    // a float, whose fraction lacks the low 29 bits of a double's; the one ending in 123 would
    // lose it.
    const std::pair<double, uint64_t> rows[] = {
        {0.0, 0},
        {-0.0, 0x8000000000000000},
        {1.0, 0x3FF0000000000000},
        {-1.0, 0xBFF0000000000000},
        {-2147483648.0, 0xC1E0000000000000},
        {2147483647.0, 0x41DFFFFFFFC00000},
        {2147483648.0, 0x41E0000000000000},
        {2.5, 0x4004000000000000},
        {0.1, 0x3FB999999999999A},
        {1e300, 0x7E37E43C8800759C},
        {std::numeric_limits<float>::max(), 0x47EFFFFFE0000000},
        {std::numeric_limits<float>::denorm_min(), 0x36A0000000000000},
        {std::numeric_limits<double>::denorm_min(), 1},
        {std::bit_cast<double>(uint64_t{0x800FFFFFFFFFFFFF}), 0x800FFFFFFFFFFFFF},
        {-INFINITY, 0xFFF0000000000000},
        {std::bit_cast<double>(uint64_t{0xFFF8000000000123}), 0xFFF8000000000123},
        {std::bit_cast<double>(uint64_t{0x7FF8000020000000}), 0x7FF8000020000000},
        {std::bit_cast<double>(kSignallingNaN), kSignallingNaN | uint64_t{1} << 51},
    };
    IA32Program program;
    std::vector<uint64_t> expected;
    for (auto [value, bits] : rows) {
        for (Source home : kSources) {
            program.Show(Place(program, home, kDouble, value));
            expected.push_back(bits);
        }
    }
    std::vector<uint64_t> shown;
    // Compared as bits, because 0.0 == -0.0 would hide a lost sign and a NaN does not equal
    // itself.
    for (double value : program.Run()) shown.push_back(std::bit_cast<uint64_t>(value));
    EXPECT_EQ(shown, expected);
}

// Each combination shows 0 when the jump falls through and 1 when it is taken, which is what
// row.taken converts to.
TEST(IA32Computation, ConditionalJumpsCompareOperandsFromEveryHome) {
    const struct {
        IROpcode opcode;
        int a, b;
        bool taken;
    } rows[] = {
        {IfEQi, 4, 4, true}, {IfEQi, 4, 260, false}, {IfNEi, 4, 4, false},
        {IfNEi, 4, 5, true}, {IfLTi, -1, 1, true},   {IfLTi, 1, 1, false},
    };
    for (const auto& row : rows) {
        IA32Program program;
        Shown expected;
        for (Source left : kSources) {
            for (Source right : kSources) {
                Operand a = Place(program, left, kInteger, row.a);
                Operand b = Place(program, right, kInteger, row.b);
                Operand taken = program.NewLabel(), done = program.NewLabel();
                // Empties the registers, so that the jump has to compare the operands from their
                // homes.
                program.Emit(Label, program.NewLabel());
                program.Emit(row.opcode, a, b, taken);
                program.Show(IntegerZero);
                // Without this jump the path that falls through would show 1 after its 0.
                program.Emit(Jump, NilOperand, NilOperand, done);
                program.Emit(Label, taken);
                program.Show(IntegerOne);
                program.Emit(Label, done);
                expected.push_back(row.taken);
            }
        }
        EXPECT_EQ(program.Run(), expected) << IROpcodeNames[static_cast<int>(row.opcode)] << row.a << ", " << row.b;
    }
}

TEST(IA32Computation, PeekAndPokeMoveTheirOwnWidthAtEveryKindOfOffset) {
    const struct {
        IROpcode poke, peek;
        TypeKind type;
        int width;
        double value;
    } rows[] = {
        {PokeI, PeekI, kInteger, 4, 0x12345678},
        {PokeS, PeekS, TypeKind::String, 4, 0x12345678},
        {PokeO, PeekO, TypeKind::Object, 4, 0x12345678},
        {PokeB, PeekB, kBoolean, 1, 0xFF},
        {PokeF, PeekF, kSingle, 4, 0.1f},
        {PokeD, PeekD, kDouble, 8, 0.1},
    };
    // The check below takes a byte for written when it differs from this filler, so no value in
    // the rows may contain an 0xEE byte.
    constexpr uint8_t kUntouched = 0xEE;
    for (const auto& row : rows) {
        for (Source source : kSources) {
            // 0 is passed as NilOperand, an absent offset. 5 makes the access unaligned, and even
            // the widest value then ends at byte 13 of 16.
            for (int offset : {0, 5}) {
                std::vector<uint8_t> memory(16, kUntouched);
                IA32Program program;
                Operand value = Place(program, source, row.type, row.value);
                // The address passes through Place's double, which is exact for 32 bits. The
                // memory is declared outside the program and stays where it is until Run has used
                // it.
                Operand address = Place(program, source, kInteger, reinterpret_cast<intptr_t>(memory.data()));
                Operand distance = offset ? Place(program, source, kInteger, offset) : NilOperand;
                // The operand orders differ: a poke takes value, offset, address, and a peek takes
                // address, offset.
                program.Emit(row.poke, value, distance, address);
                program.Show(program.Compute(row.peek, address, distance, row.type));

                SCOPED_TRACE(IROpcodeNames[static_cast<int>(row.poke)]);
                EXPECT_EQ(program.Run(), Shown{row.value});
                for (int i = 0; i < std::ssize(memory); ++i) {
                    // Exactly the bytes of the type's width may change: a PokeB at offset 5
                    // touches byte 5 alone.
                    EXPECT_EQ(memory[i] != kUntouched, i >= offset && i < offset + row.width) << i;
                }
            }
        }
    }
}

TEST(IA32Computation, APokeIsSeenInTheGlobalOrFieldThatItHits) {
    IA32Program program;
    for (ScopeKind home : {ScopeKind::Global, ScopeKind::Class}) {
        for (auto [poke, value] :
             {std::pair(PokeI, program.Int(2)), {PokeB, program.Int(3)}, {PokeF, program.Single(2)}}) {
            Operand variable = program.Variable(home, kInteger);
            Operand address = program.Compute(Ref, variable, NilOperand, DataType(kInteger).ReferenceTo());
            // This comes after the address is taken and right before the poke, so the 1 may still
            // be held in a register when memory changes under it. Showing that 1 would mean the
            // poke went unnoticed.
            program.Store(program.Int(1), variable);
            program.Emit(poke, value, NilOperand, address);
            program.Show(variable);
        }
    }
    // PokeF writes the bits of a float into an integer variable, so 2.0f reads back as 0x40000000,
    // or 1073741824. PokeB replaces only the low byte of the 1, which gives 3.
    const double twoAsSingle = std::bit_cast<int32_t>(2.0f);
    EXPECT_EQ(program.Run(), (Shown{2, 3, twoAsSingle, 2, 3, twoAsSingle}));
}

TEST(IA32Computation, ABooleanFieldTakesAValueFromARegisterWithoutAByteForm) {
    IA32Program program;
    // The fillers take up registers so that the flag lands in esi, whose low byte has no name in
    // 32-bit code. The test depends on the order in which registers are handed out: with fewer
    // locals it would still pass, but without meeting this case.
    for (int filler : {10, 11, 12}) program.Store(program.Int(filler), program.Local(kInteger));
    Operand flag = program.Store(program.Int(1), program.Local(kBoolean));  // the fifth register is esi
    program.Show(program.Store(flag, program.Field(kBoolean)));
    EXPECT_EQ(program.Run(), Shown{1});
}

// Straight-line code over many more variables than there are registers, and the same steps done in C++.
class RandomCode {
public:
    explicit RandomCode(unsigned seed) : random_(seed) {
        for (int i = 0; i < 12; ++i) {
            // The twelve variables take turns, four in each scope.
            variables_.push_back(program.Variable(kHomes[i % std::size(kHomes)], kInteger));
            Assign(Store, Constant(), NilOperand, variables_.back(), [](int64_t a, int64_t) { return a; });
        }
    }

    void AddStep() {
        using Model = int64_t (*)(int64_t, int64_t);
        // The models compute in 64 bits, where neither a product of two 32-bit values nor
        // INT32_MIN / -1 overflows. Storing the result in values_ then wraps it as the machine
        // does: 2^31 becomes INT32_MIN.
        static const std::pair<IROpcode, Model> kOperations[] = {
            {Store, [](int64_t a, int64_t) { return a; }},
            {NegI, [](int64_t a, int64_t) { return -a; }},
            {AddI, [](int64_t a, int64_t b) { return a + b; }},
            {SubI, [](int64_t a, int64_t b) { return a - b; }},
            {MulI, [](int64_t a, int64_t b) { return a * b; }},
            {DivI, [](int64_t a, int64_t b) { return b ? a / b : 0; }},
            {Mod, [](int64_t a, int64_t b) { return b ? a % b : a; }},
            {LTi, [](int64_t a, int64_t b) { return int64_t{a < b}; }},
        };
        // Drawn in separate statements, since the order of evaluation of arguments is not fixed
        // and a seed must give the same program each time.
        Operand a = Value();
        Operand b = Value();
        Operand c = variables_[Below(variables_.size())];
        // The two choices past the table are the copies: 9 goes through a double and 8 through a
        // pointer.
        size_t choice = Below(std::size(kOperations) + 2);
        if (choice < std::size(kOperations)) {
            Assign(kOperations[choice].first, a, b, c, kOperations[choice].second);
        } else {
            choice % 2 ? CopyThroughDouble(a, c) : CopyThroughPointer(a, c);
        }
    }

    // A wrong value must not be overwritten unseen, so each one goes into a sum.
    void Assign(IROpcode opcode, Operand a, Operand b, Operand c, int64_t (*model)(int64_t, int64_t)) {
        program.Emit(opcode, a, b, c);
        // c may be the same variable as a or b. The right side of an assignment is evaluated
        // first, so the model still sees the old values.
        values_[c] = model(ValueOf(a), ValueOf(b));
        if (Below(2)) return;
        program.Emit(AddI, sum_, c, sum_);
        // Added in 64 bits to avoid signed overflow, then wrapped on storing.
        values_[sum_] = int64_t{values_[sum_]} + values_[c];
    }

    Shown ShowAll() {
        Shown expected;
        // Both lists follow the order of the map, whatever that is. Call this after the last step
        // and before Run, as it emits code.
        for (auto [variable, value] : values_) {
            program.Show(variable);
            expected.push_back(value);
        }
        return expected;
    }

    // Must be declared before sum_, whose initializer uses it.
    IA32Program program;

private:
    size_t Below(size_t limit) { return random_() % limit; }
    // From -1000 to 1000, zero included, so divisions by zero occur.
    Operand Constant() { return program.Int(static_cast<int>(Below(2001)) - 1000); }
    Operand Value() { return Below(4) ? variables_[Below(variables_.size())] : Constant(); }
    int32_t ValueOf(Operand operand) { return operand->isConstant ? operand->value.AsInteger() : values_[operand]; }
    Operand Temporary(TypeKind type) { return program.Variable(kHomes[Below(std::size(kHomes))], type); }

    // A double holds every int32_t exactly, so the value must survive the round trip.
    void CopyThroughDouble(Operand from, Operand to) {
        Operand real = Temporary(kDouble);
        program.Emit(ItoD, from, NilOperand, real);
        program.Emit(DtoI, real, NilOperand, to);
        values_[to] = ValueOf(from);
    }

    void CopyThroughPointer(Operand from, Operand to) {
        Operand address = Temporary(kInteger);
        // The zero offset is kept in a variable, so that the access takes its offset from an
        // operand and not from NilOperand.
        Operand offset = program.Store(program.Int(0), Temporary(kInteger));
        // Globals and fields are written through their address. A local is only ever the target of
        // a peek, which reads the source through its address instead.
        const bool write = to->owner->scopeKind != ScopeKind::Routine;
        // A constant has no address to peek from. Nothing has touched the target yet, so the model
        // stays right.
        if (!write && from->isConstant) return;
        program.Emit(Ref, write ? to : from, NilOperand, address);
        write ? program.Emit(PokeI, from, offset, address) : program.Emit(PeekI, address, offset, to);
        values_[to] = ValueOf(from);
    }

    std::mt19937 random_;
    std::vector<Operand> variables_;
    std::map<Operand, int32_t> values_;
    // No step stores a first value here: the sum relies on a global starting at zero, as its entry
    // in values_ does.
    Operand sum_ = program.Global(kInteger);
};

TEST(IA32Computation, TheRegisterCacheNeverGoesStale) {
    // The sequence of std::mt19937 is fixed by the standard, so the seed in a failure message is
    // enough to build the same steps again.
    for (unsigned seed = 0; seed < 20; ++seed) {
        RandomCode code(seed);
        for (int step = 0; step < 1000; ++step) code.AddStep();
        Shown expected = code.ShowAll();
        EXPECT_EQ(code.program.Run(), expected) << "seed " << seed;
    }
}

TEST(IA32Computation, AValueWithMoreHoldersThanARegisterCanListStillReachesThemAll) {
    IA32Program program;
    Operand last = program.Int(7);
    // Each local is copied from the one before it, so a single register may come to stand for a
    // hundred variables with the value 7.
    for (int i = 0; i < 100; ++i) last = program.Store(last, program.Local(kInteger));
    program.Show(last);
    EXPECT_EQ(program.Run(), Shown{7});
}

}  // namespace
}  // namespace qz::test
