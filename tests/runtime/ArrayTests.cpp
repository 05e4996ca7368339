/*
 * Exercises the runtime's arrays: their layout, bounds, growth, behaviour when memory runs out,
 * ownership of elements, and sorting. Array owns one reference to a header and gives it back on
 * destruction; ArrayOf fills one from a vector and Contents reads it back, so that results compare
 * as plain vectors. Tests run their steps inside RunScript, but for one that expects reports and
 * no exception, and RaisedBy tells which exception an action raised. Heap::allocations and
 * Heap::largestBlock are shared by all tests, so a test that lowers the limit puts it back.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "Harness.h"
#include "runtime/Arrays.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using namespace std::literals;

// The deleter gives up one reference instead of freeing, so an array that has been locked
// elsewhere lives on. unique_ptr does not call it for null.
struct Unlock {
    void operator()(ArrayHeader* array) const { RuntimeUnlockArray(array); }
};
using Array = std::unique_ptr<ArrayHeader, Unlock>;

// Each bound is the last subscript of its dimension, so (4, 1) makes 5 * 2 = 10 elements, and a
// single -1 makes an empty list.
template <typename... Bounds>
Array Dim(ElementClass elementClass, Bounds... bounds) {
    return Array(RuntimeCreateArray(sizeof...(bounds), elementClass, bounds...));
}

template <typename Element>
void Insert(ArrayHeader* array, int32_t index, Element value) {
    auto* element = static_cast<Element*>(RuntimeInsertArrayElement(array, index));
    // A new element has to read as zero before it is written, even where the storage held a
    // removed or shifted element.
    EXPECT_EQ(*element, Element());
    *element = value;
}

template <typename Element>
Array ArrayOf(ElementClass elementClass, const std::vector<Element>& values) {
    // Starts empty and appends at one past the last subscript. The array takes over the references
    // in `values`, so callers pass strings already retained or detached.
    Array array = Dim(elementClass, -1);
    for (Element value : values) Insert(array.get(), RuntimeUbound(array.get()) + 1, value);
    return array;
}

// Works for one dimension only. Strings and objects come back as borrowed pointers, valid while
// the array holds them.
template <typename Element>
std::vector<Element> Contents(const Array& array) {
    std::vector<Element> values;
    for (int32_t i = 0; i <= RuntimeUbound(array.get()); ++i) {
        values.push_back(*static_cast<Element*>(RuntimeFindArrayElement(array.get(), i)));
    }
    return values;
}

TEST(Arrays, StartZeroWithTheFirstSubscriptVaryingFastest) {
    RunScript([] {
        Array grid = Dim(ElementClass::Double, 1, 2, 3);
        auto* data = reinterpret_cast<double*>(grid->data);
        EXPECT_EQ(std::count(data, data + 24, 0.0), 24);
        // The dimensions hold 2, 3 and 4 elements, so the offset is i + 2 * j + 6 * k: here 1 + 4
        // + 0 = 5, and below 0 + 2 + 18 = 20.
        EXPECT_EQ(RuntimeFindArrayElement(grid.get(), 1, 2, 0), data + 5);
        EXPECT_EQ(RuntimeFindArrayElement(grid.get(), 0, 1, 3), data + 20);

        // One and two dimensions take a way of their own.
        Array plane = Dim(ElementClass::Double, 2, 1);
        auto* cells = reinterpret_cast<double*>(plane->data);
        EXPECT_EQ(RuntimeFindArrayElement(plane.get(), 2, 0), cells + 2);
        EXPECT_EQ(RuntimeFindArrayElement(plane.get(), 1, 1), cells + 4);
        Array words = Dim(ElementClass::Word, 4, 1);
        // A row of five makes the offset 3 + 5 * 1 = 8.
        EXPECT_EQ(RuntimeFindArrayElement(words.get(), 3, 1), reinterpret_cast<int32_t*>(words->data) + 8);
        Array list = Dim(ElementClass::Double, 4);
        EXPECT_EQ(RuntimeFindArrayElement(list.get(), 4), reinterpret_cast<double*>(list->data) + 4);
        EXPECT_EQ(RuntimeUbound(grid.get()), 1);
        EXPECT_EQ(RuntimeUbound2Param(grid.get(), 2), 2);
        // Dimensions are numbered from 1, and -1 asks for the last.
        EXPECT_EQ(RuntimeUbound2Param(grid.get(), -1), 3);
    });
}

TEST(Arrays, AreEmptyWhenAnyBoundIsNegative) {
    RunScript([] {
        // The three large bounds alone would ask for far too much memory, so the negative one must
        // win before any size is worked out. The bound then reads as -1, not -7.
        Array array = Dim(ElementClass::String, INT32_MAX, INT32_MAX, INT32_MAX, -7);
        EXPECT_EQ(array->data, nullptr);
        EXPECT_EQ(RuntimeUbound2Param(array.get(), 4), -1);
        EXPECT_EQ(RaisedBy([&] { RuntimeFindArrayElement(array.get(), 0, 0, 0, 0); }), "OutOfBoundsException");
    });
}

TEST(Arrays, RaiseForEveryMisuse) {
    RunScript([] {
        Array ownedList = Dim(ElementClass::Word, 2);
        Array ownedGrid = Dim(ElementClass::Word, 1, 1);
        ArrayHeader* list = ownedList.get();
        ArrayHeader* grid = ownedGrid.get();
        // The actions copy raw pointers, as a unique_ptr cannot be copied into them; the owners
        // above keep the arrays alive. The list holds subscripts 0 to 2, so 3 is bad for finding
        // and removing, while inserting there would append and 4 is the first bad one.
        std::pair<const char*, std::vector<Action>> cases[] = {
            {"OutOfBoundsException",
             {
                 [=] { RuntimeFindArrayElement(list, -1); },
                 [=] { RuntimeFindArrayElement(list, 3); },
                 [=] { RuntimeFindArrayElement(grid, 0, 2); },
                 [=] { RuntimeFindArrayElement(grid, 2, 0); },
                 [=] { RuntimeFindArrayElement(grid, -1, 1); },
                 [=] { RuntimeUbound2Param(grid, 0); },
                 [=] { RuntimeUbound2Param(grid, 3); },
                 [=] { RuntimeInsertArrayElement(list, -1); },
                 [=] { RuntimeInsertArrayElement(list, 4); },
                 [=] { RuntimeInsertArrayElement(grid, 0); },
                 [=] { RuntimeInsertArrayElement(nullptr, 0); },
                 [=] { RuntimeRemoveArrayElement(list, -1); },
                 [=] { RuntimeRemoveArrayElement(list, 3); },
                 [=] { RuntimeRemoveArrayElement(grid, 0); },
                 [=] { RuntimeRemoveArrayElement(nullptr, 0); },
             }},
            {"NilObjectException",
             {
                 [] { RuntimeUbound(nullptr); },
                 [] { RuntimeUbound2Param(nullptr, -1); },
                 [] { SortFloatArray(nullptr); },
             }},
            {"OutOfMemoryException",
             {
                 [] { Dim(ElementClass::Word, 1073741823); },
                 [] { Dim(ElementClass::Word, INT32_MAX); },
                 [] { Dim(ElementClass::Double, 268435455); },
                 [] { Dim(ElementClass::Word, 65535, 65535); },
                 [] { Dim(ElementClass::Word, 65535, 65535, 65535, 65535); },
             }},
        };
        for (const auto& [exception, actions] : cases) {
            // The index is printed because the actions have no names of their own.
            for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(RaisedBy(actions[i]), exception) << i;
        }
        // None of the misuses may have changed the arrays.
        EXPECT_EQ(RuntimeUbound(list), 2);
        EXPECT_EQ(RuntimeUbound(grid), 1);
    });
}

template <typename Element>
void GrowAndShrinkLikeAVector(ElementClass elementClass) {
    // Seeded by default, so every run takes the same steps.
    std::minstd_rand random;
    std::vector<Element> model(3);
    Array array = Dim(elementClass, 2);
    // Up to step 99 two insertions go with each removal, which takes the model from 3 to 3 + 66 -
    // 33 = 36 elements. From step 100 on it only shrinks, so the loop ends after 135 steps.
    for (int step = 1; !model.empty(); ++step) {
        int32_t index = random() % model.size();
        if (step < 100 && step % 3 != 0) {
            // Odd steps shift the index by one, so that it can equal the size and append. A
            // removal must not get this shift.
            index += step % 2;
            model.insert(model.begin() + index, step);
            Insert<Element>(array.get(), index, step);
        } else {
            model.erase(model.begin() + index);
            RuntimeRemoveArrayElement(array.get(), index);
        }
        // Stops at the first difference, since later steps build on the same contents.
        ASSERT_EQ(Contents<Element>(array), model);
    }
    EXPECT_EQ(array->data, nullptr);
}

TEST(Arrays, GrowAndShrinkAnywhere) {
    RunScript([] {
        GrowAndShrinkLikeAVector<int32_t>(ElementClass::Word);
        GrowAndShrinkLikeAVector<double>(ElementClass::Double);
    });
}

TEST(Arrays, MoveTheirElementsRarelyWhileAppendingAndPopping) {
    RunScript([] {
        Array array = Dim(ElementClass::Word, -1);
        int before = Heap::allocations;
        // Going back and forth at each length catches an array that shrinks and grows again around
        // one size. Doubling reaches 10,000 elements in about 14 moves, so 40 leaves room for
        // shrinking too.
        for (int32_t i = 0; i < 10'000; ++i) {
            RuntimeInsertArrayElement(array.get(), i);
            RuntimeRemoveArrayElement(array.get(), i);
            RuntimeInsertArrayElement(array.get(), i);
        }
        for (int32_t i = 9'999; i >= 0; --i) RuntimeRemoveArrayElement(array.get(), i);
        EXPECT_LT(Heap::allocations - before, 40);
    });
}

TEST(Arrays, UseTheLastMemoryAndThenStayAsTheyAre) {
    RunScript([] {
        Array array = Dim(ElementClass::Word, 99);
        // Doubling 100 elements to 200 is now impossible, yet 12 more still fit, so growth has to
        // settle for less before it raises.
        Heap::largestBlock = 112 * sizeof(int32_t);
        for (int32_t i = 100; i < 112; ++i) Insert(array.get(), i, i);
        EXPECT_EQ(RaisedBy([&] { RuntimeInsertArrayElement(array.get(), 0); }), "OutOfMemoryException");
        // The array itself takes 448 bytes, so sorting it needs a further block that this limit
        // refuses.
        Heap::largestBlock = 100;
        EXPECT_EQ(RaisedBy([&] { SortIntegerArray(array.get()); }), "OutOfMemoryException");
        Heap::largestBlock = SIZE_MAX;
        // Both failures must have left the elements alone.
        EXPECT_EQ(Contents<int32_t>(array).size(), 112u);
        EXPECT_EQ(Contents<int32_t>(array).back(), 111);
    });
}

// Where the memory cannot double an array, each Append still moves it only now and then, until it raises.
TEST(Arrays, AppendAtTheEndOfMemoryMovesRarelyOrRaises) {
    constexpr int32_t kMostElements = 10'000;
    RunScript([] {
        Array array = Dim(ElementClass::Word, -1);
        Heap::largestBlock = kMostElements * sizeof(int32_t);
        int before = Heap::allocations;
        int32_t appended = 0;
        std::string raised;
        // The second condition ends the loop even if nothing is ever raised.
        while (raised.empty() && appended <= kMostElements) {
            raised = RaisedBy([&] { RuntimeInsertArrayElement(array.get(), appended); });
            appended += raised.empty();
        }
        Heap::largestBlock = SIZE_MAX;
        EXPECT_EQ(raised, "OutOfMemoryException");
        EXPECT_LT(Heap::allocations - before, 40);
        EXPECT_EQ(RuntimeUbound(array.get()), appended - 1);
        // Raising early would also keep the moves few, so at least three quarters of the allowed
        // memory must have been put to use.
        EXPECT_GT(appended, kMostElements * 3 / 4);
    });
}

TEST(Arrays, ReleaseWhatTheyDropAndNothingElse) {
    RunScript([] {
        CountedString text = "element";
        // A reference, so it follows the live count: one for `text` and two for the array make 3,
        // and the removal leaves 2.
        const uint32_t& holders = text.Storage()->referenceCount;
        Array held = ArrayOf<StringStorage*>(ElementClass::String, {text.RetainStorage(), text.RetainStorage()});
        RuntimeRemoveArrayElement(held.get(), 0);
        EXPECT_EQ(holders, 2u);

        Array resized = Dim(ElementClass::String, 9);
        RuntimeLockUnlockArrays(held.get(), nullptr);
        // The contents change places but the reference counts stay with their headers. The string
        // now belongs to `resized`, whose end releases it, while `held` keeps the 2 that the lock
        // gave it.
        RuntimeSwapArrays(held.get(), resized.get());
        EXPECT_EQ(RuntimeUbound(held.get()), 9);
        EXPECT_EQ(held->referenceCount, 2);
        resized.reset();
        EXPECT_EQ(holders, 1u);

        Insert(held.get(), 10, text.RetainStorage());
        // Only the extra reference goes, so the elements must survive until the last one is given
        // up below.
        RuntimeLockUnlockArrays(nullptr, held.get());
        EXPECT_EQ(holders, 2u);
        held.reset();
        EXPECT_EQ(holders, 1u);
    });
}

TEST(Arrays, OfDifferentShapesAreNotSwapped) {
    Array list = Dim(ElementClass::Word, 1);
    // This pair differs in the number of dimensions and the next in the element class. Each leaves
    // one report and the list as it was.
    RuntimeSwapArrays(list.get(), Dim(ElementClass::Word, 2, 2).get());
    RuntimeSwapArrays(list.get(), Dim(ElementClass::Double, 2).get());
    EXPECT_EQ(TakeReports().size(), 2u);
    EXPECT_EQ(RuntimeUbound(list.get()), 1);
}

TEST(Arrays, AreWholeAgainBeforeARemovedElementsDestructorRuns) {
    // Static, so that the destructor's lambda can reach it without a capture.
    static ArrayHeader* shared;
    RunScript([] {
        ObjectHeader* appender = RuntimeNewObject(NewClass([](ObjectHeader*) {
            // By now the removed element must be gone and the other one moved down to 0. The
            // appends that follow may move the storage, so the removal must not rely on the old
            // one once the destructor has run.
            EXPECT_EQ(RuntimeUbound(shared), 0);
            for (int32_t i = 1; i < 10; ++i) RuntimeInsertArrayElement(shared, i);
        }));
        ObjectHeader* other = RuntimeNewObject(NewClass());
        Array array = ArrayOf<ObjectHeader*>(ElementClass::Object, {appender, other});
        shared = array.get();
        RuntimeRemoveArrayElement(shared, 0);

        std::vector<ObjectHeader*> expected(10);
        expected[0] = other;
        EXPECT_EQ(Contents<ObjectHeader*>(array), expected);
    });
}

template <typename Number>
void SortsWithNaNLast(ElementClass elementClass) {
    Array array = ArrayOf<Number>(elementClass, {NAN, 2.5, -INFINITY, NAN, -1, 0.25});
    SortFloatArray(array.get());
    std::vector<Number> sorted = Contents<Number>(array);
    // NaN equals nothing, not even itself, so the last two are checked apart and cut off before
    // the vectors are compared.
    EXPECT_TRUE(std::isnan(sorted[4]) && std::isnan(sorted[5]));
    sorted.resize(4);
    EXPECT_EQ(sorted, (std::vector<Number>{-INFINITY, -1, 0.25, 2.5}));
}

TEST(Sort, OrdersNumbers) {
    RunScript([] {
        for (size_t count : {0, 1, 2, 257}) {
            std::vector<int32_t> numbers(count);
            // The default seed gives the same numbers each time, and those above INT32_MAX turn
            // negative, so both signs are sorted.
            std::ranges::generate(numbers, std::mt19937());
            Array array = ArrayOf(ElementClass::Word, numbers);
            SortIntegerArray(array.get());
            std::ranges::sort(numbers);
            EXPECT_EQ(Contents<int32_t>(array), numbers);
        }
        // A float has the size of a Word, so it shares that element class.
        SortsWithNaNLast<float>(ElementClass::Word);
        SortsWithNaNLast<double>(ElementClass::Double);
    });
}

TEST(Sort, OrdersStringsWithoutCaseAndKeepsEqualOnesInPlace) {
    RunScript([] {
        std::vector<StringStorage*> strings;
        // Detach hands the reference over to the vector, and from there the array takes it.
        for (const char* text : {"b", "A", "", "B", "ab", "a"}) strings.push_back(CountedString(text).Detach());
        Array array = ArrayOf(ElementClass::String, strings);
        SortStringArray(array.get());

        std::vector<std::string> sorted;
        for (auto* string : Contents<StringStorage*>(array)) sorted.emplace_back(CountedString::Share(string).View());
        // "A" came before "a" and "b" before "B", and each pair keeps that order.
        EXPECT_EQ(sorted, (std::vector<std::string>{"", "A", "a", "ab", "b", "B"}));
    });
}

// Strings of one folding are sorted by a few folded bytes kept beside each, past what all of them begin with, so these
// tie there, differ just before or after those bytes, end inside them, hold NUL bytes, fold through the table or are of
// mixed tags, and each array must come out as a stable sort by comparing every pair gives it.
TEST(Sort, OrdersStringsAsComparingEachPairDoes) {
    using Texts = std::vector<std::pair<std::string_view, TextEncoding>>;
    auto utf8 = [](std::initializer_list<std::string_view> texts) {
        Texts tagged;
        for (std::string_view text : texts) tagged.emplace_back(text, UTF8Encoding);
        return tagged;
    };
    // The sv suffix keeps the text after a NUL, where a plain literal would end. Some literals are
    // split because a hex escape would take the digit after it as its own.
    const Texts cases[] = {
        utf8({"item-12;b", "ITEM-12;a", "item-1", "Item-12", "item-12;A", "item-", "ITEM-12345678b", "item-12345678A"}),
        utf8({"x\0b"sv, "X"sv, "x\0"sv, "x\0\0a"sv, "x"sv, ""sv, "x\0B"sv}),
        utf8({"same prefix, then 1", "same prefix, then 2", "SAME PREFIX, THEN 1", "same prefix, then"}),
        {{"\x8E", MacRomanEncoding}, {"\x83", MacRomanEncoding}, {"\x8D", UnknownEncoding}, {"A", ASCIIEncoding}},
        {{"caf\x8E"
          "2",
          MacRomanEncoding},
         {"CAF\x83"
          "1",
          UnknownEncoding},
         {"caf", ASCIIEncoding}},
        {{"\xC3\xA9", UTF8Encoding}, {"\xE9", UnknownEncoding}, {"e", ASCIIEncoding}, {"\x83", MacRomanEncoding}},
    };
    RunScript([&] {
        for (const Texts& texts : cases) {
            std::vector<StringStorage*> strings;
            for (auto [text, encoding] : texts) strings.push_back(CountedString(text, encoding).Detach());
            std::vector<StringStorage*> expected = strings;
            // CompareRecords on whole strings is the yardstick. The vectors hold pointers, so the
            // check below also notices when two equal strings have changed places.
            std::ranges::stable_sort(expected, [](auto* a, auto* b) { return CompareRecords(a, b) < 0; });

            Array array = ArrayOf(ElementClass::String, strings);
            SortStringArray(array.get());
            EXPECT_EQ(Contents<StringStorage*>(array), expected) << texts.front().first;
        }
    });
}

}  // namespace
}  // namespace qz::test
