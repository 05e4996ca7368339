/*
 * Boxes values of each kind in variants and checks how they convert, count references, cast, hash
 * and compare. The Of overloads box a value and return it in a Variant, a unique_ptr that unlocks
 * the box when it goes out of scope, and a null Variant stands for the null value. Nearly
 * everything happens inside RunScript, because a failed conversion raises an exception, which
 * RaisedBy turns into the name of its class. The test of exhausted memory runs in a process of its
 * own and reports through its exit status.
 */
#include <cmath>

#include "Harness.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Strings.h"
#include "runtime/Variants.h"
#include "support/FullMemory.h"

namespace qz::test {
namespace {

// A unique_ptr does not call its deleter on null, so header is never reached through a null
// variant.
struct Unlock {
    void operator()(VariantObject* variant) const { RuntimeUnlockObject(&variant->header); }
};
using Variant = std::unique_ptr<VariantObject, Unlock>;

Variant Of(int32_t value) { return Variant(intToVariant(value)); }
Variant Of(double value) { return Variant(doubleToVariant(value)); }
Variant Of(bool value) { return Variant(booleanToVariant(value)); }
// The temporary string dies at the end of this statement; the variant lives on by its own
// reference.
Variant Of(const char* text) { return Variant(stringToVariant(CountedString(text).Storage())); }
Variant Of(ObjectHeader* object) { return Variant(objectToVariant(object)); }
// Has a name of its own because a color is an int32_t too and could not be told from an integer by
// overload.
Variant OfColor(int32_t color) { return Variant(colorToVariant(color)); }

TEST(Variants, ConvertBetweenAllPlainKinds) {
    Events events = RunScript([] {
        // Conversions differ by source. "TRUE" and "1" are true but "12.5abc" is not, though it
        // reads as 12.5. 3e10 does not fit an integer and gives INT32_MIN. True is white as a
        // color but 1 as an integer, and 0x102030 is written in decimal as 1056816.
        struct {
            Variant variant;
            uint32_t type;
            int32_t integer, color;
            bool boolean;
            double number;
            const char* text;
        } cases[] = {
            {nullptr, 1, 0, 0, false, 0, ""},
            {Of(-5), 2, -5, -5, true, -5, "-5"},
            {Of(INT32_MAX), 2, INT32_MAX, INT32_MAX, true, INT32_MAX, "2147483647"},
            {Of(0), 2, 0, 0, false, 0, "0"},
            {Of(-2.9), 5, -2, -2, true, -2.9, "-2.9"},
            {Of(0.5), 5, 0, 0, true, 0.5, "0.5"},
            {Of("12.5abc"), 8, 12, 12, false, 12.5, "12.5abc"},
            {Of("3e10"), 8, INT32_MIN, INT32_MIN, false, 3e10, "3e10"},
            {Of("TRUE"), 8, 0, 0, true, 0, "TRUE"},
            {Of("1"), 8, 1, 1, true, 1, "1"},
            {Of(""), 8, 0, 0, false, 0, ""},
            {Of(true), 11, 1, 0xFFFFFF, true, 1, "True"},
            {Of(false), 11, 0, 0, false, 0, "False"},
            {OfColor(0x102030), 16, 0x102030, 0x102030, true, 0x102030, "1056816"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const VariantObject* variant = c.variant.get();
            EXPECT_EQ(static_cast<uint32_t>(VarType(variant)), c.type);
            EXPECT_EQ(IsNull(variant), c.type == 1);
            // A color converts to a number but does not count as numeric.
            EXPECT_EQ(IsNumeric(variant), c.type == 2 || c.type == 5);
            EXPECT_EQ(variantToInt(variant), c.integer);
            EXPECT_EQ(variantToColor(variant), c.color);
            EXPECT_EQ(variantToBoolean(variant), c.boolean);
            EXPECT_EQ(variantToDouble(variant), c.number);
            EXPECT_EQ(Take(variantToString(variant)), c.text);
            // A null variant gives a null object quietly, while any other kind in the table
            // raises.
            EXPECT_EQ(RaisedBy([&] { variantToObject(variant); }), variant ? "TypeMismatchException" : "");
        }
        EXPECT_EQ(variantToInt(Of(std::nan("")).get()), INT32_MIN);
    });
    EXPECT_EQ(events, Events());
}

TEST(Variants, HoldingAnObjectConvertToNothingElse) {
    RunScript([] {
        // A box that holds a null object is not a null variant. The cast picks the overload, since
        // a bare nullptr would fit the text one as well.
        Variant nil = Of(static_cast<ObjectHeader*>(nullptr));
        EXPECT_FALSE(IsNull(nil.get()));
        // The readers return different types; a std::function that returns void discards the
        // result and lets them share an array.
        std::function<void(VariantObject*)> readers[] = {variantToInt, variantToColor, variantToBoolean,
                                                         variantToDouble, variantToString};
        for (const auto& read : readers) EXPECT_EQ(RaisedBy([&] { read(nil.get()); }), "TypeMismatchException");
    });
}

TEST(Variants, HoldAReferenceToTheirValue) {
    RunScript([] {
        CountedString text = "held";
        ObjectHeader* object = RuntimeNewObject(NewClass());
        {
            // Boxes the storage directly, since Of would make a new string and leave this count at
            // 1.
            Variant boxedText(stringToVariant(text.Storage()));
            Variant boxedObject = Of(object);
            EXPECT_EQ(text.Storage()->referenceCount, 2u);
            EXPECT_EQ(variantToObject(boxedObject.get()), object);
            // One reference from the creation, one held by the box and one given by
            // variantToObject, which the caller has to unlock.
            EXPECT_EQ(object->referenceCount, 3);
            RuntimeUnlockObject(object);
        }
        // Both boxes are gone by now and have let go of what they held.
        EXPECT_EQ(text.Storage()->referenceCount, 1u);
        RuntimeUnlockObject(object);
    });
}

TEST(Variants, AreCastByTheObjectTheyHold) {
    RunScript([] {
        ClassRecord* shape = NewClass();
        ObjectHeader* object = RuntimeNewObject(shape);
        Variant boxed = Of(object);
        // Leaves the box as the only owner, so the count of 2 below is the box and the reference
        // that the cast gave.
        RuntimeUnlockObject(object);

        EXPECT_EQ(VariantTypecast(boxed.get(), shape), object);
        EXPECT_EQ(object->referenceCount, 2);
        RuntimeUnlockObject(object);
        // An object of another class fails the cast, a box without an object is a type mismatch,
        // and null casts to null.
        EXPECT_EQ(RaisedBy([&] { VariantTypecast(boxed.get(), NewClass()); }), "IllegalCastException");
        EXPECT_EQ(RaisedBy([&] { VariantTypecast(Of(1).get(), shape); }), "TypeMismatchException");
        EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(VariantTypecast(nullptr, shape), nullptr); }), "");
    });
}

TEST(Variants, AreNotConfusedWithAScriptsClassOfTheSameName) {
    RunScript([] {
        ClassRecord* namesake = NewClass();
        // Detach hands the string's reference to the class record, which keeps the name after the
        // temporary is gone.
        namesake->name = CountedString("Variant").Detach();
        EXPECT_NE(Of(1.5)->header.classRecord, namesake);
    });
}

// The text of a Double is joined in a buffer that is made on its first use. In a new process whose memory is full by
// then, and where the other texts come from the pool, that buffer alone cannot be had. Nothing may allocate until the
// memory is given back, and so the answer is the process's status.
TEST(Variants, RaiseForWantOfMemoryWhereTheTextOfANumberCannotBeMade) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer ends the process where malloc would give nil";
#endif
    // This style starts the test program anew for the child, so the buffer cannot have been made
    // by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kRaised = 0;
    constexpr int kNotRaised = 1;
    EXPECT_EXIT(RunScript([] {
                    Variant whole = Of(2.0);
                    Variant half = Of(0.5);
                    // This must not make the joining buffer, or the conversion of 0.5 would find
                    // it ready and not raise.
                    EXPECT_EQ(Take(variantToString(whole.get())), "2");
                    // Looked up while memory can still be had, as the lookup itself may allocate.
                    ClassRecord* outOfMemory = LookUpBuiltInClass(BuiltInClass::OutOfMemoryException);

                    // Every heap allocation from the next one on fails.
                    Heap::failFrom = Heap::allocations;
                    FullMemory full;
                    Landing landing =
                        CallFrom(CallSite::Handler, [&] { RuntimeUnlockString(variantToString(half.get())); });
                    full.GiveBack();
                    Heap::failFrom = INT32_MAX;
                    bool raised = landing.exception && landing.exception->classRecord == outOfMemory;
                    // Leaves at once with the status, without running destructors or exit
                    // handlers.
                    std::_Exit(raised ? kRaised : kNotRaised);
                }),
                testing::ExitedWithCode(kRaised), "");
}

TEST(Variants, HashAndCompare) {
    RunScript([] {
        // Text hashes alike in either case. The byte E9 is sign-extended and not folded to C9. The
        // integers fit a left and an arithmetic right shift by 16 combined: 1 becomes 0x00010000,
        // while -65536 gives 0 and all ones. The words of 1.0 are 0x3FF00000 and 0.
        std::pair<Variant, uint32_t> hashes[] = {
            {nullptr, 0},        {Of("ab"), 326},   {Of("AB"), 326},       {Of("\xE9"), 0xFFFFFFE9},
            {Of(1), 0x00010000}, {Of(-65536), ~0u}, {Of(1.0), 0x3FF00000},
        };
        for (const auto& [variant, hash] : hashes) EXPECT_EQ(VariantHash(variant.get()), hash);

        // Equality needs the same kind, so 5 differs from 5.0 and from the color 5. Doubles of
        // equal value can still differ, as 0.0 and -0.0 do, while text ignores case just as its
        // hash does.
        std::tuple<Variant, Variant, bool> pairs[] = {
            {nullptr, nullptr, true}, {Of("ab"), Of("AB"), true}, {Of(2.5), Of(2.5), true},   {Of(0), nullptr, false},
            {Of(5), Of(5.0), false},  {Of(5), OfColor(5), false}, {Of(0.0), Of(-0.0), false}, {Of("a"), Of("b"), false},
        };
        for (const auto& [a, b, areEqual] : pairs) EXPECT_EQ(VariantEqual(a.get(), b.get()), areEqual);
    });
}

}  // namespace
}  // namespace qz::test
