#include <algorithm>
#include <cstring>
#include <vector>

#include "Harness.h"
#include "runtime/Checkpoints.h"
#include "runtime/Heap.h"

namespace qz::test {
namespace {

// What the initialisers and finalisers have done. They are plain functions, as generated code's are.
std::string trail;

template <char mark>
void Mark(ObjectHeader*) {
    trail += mark;
}

class Objects : public testing::Test {
    void SetUp() override { trail.clear(); }
};

TEST_F(Objects, ClassInheritsItsTablesAndKeepsThemApart) {
    RunScript([] {
        int routine, handler;
        ClassRecord* base = RuntimeNewClass(nullptr, 2, 1, 1, 9, 1);
        base->vtable[1].routine = &routine;
        base->eventTable[0].handler = &handler;
        base->Interfaces()[0] = {base, 3, RuntimeNewVtable(3)};
        base->fieldTable[0] = {nullptr, 28, 1, 1};

        ClassRecord* derived = RuntimeNewClass(base, 3, 2, 2, 0, 2);
        derived->fieldTable[1] = {nullptr, 32, 1, 1};
        EXPECT_EQ(derived->vtable[1].routine, &routine);
        EXPECT_EQ(derived->vtable[2].routine, nullptr);
        EXPECT_EQ(derived->eventTable[0].handler, &handler);
        EXPECT_EQ(derived->eventTable[1].handler, nullptr);
        EXPECT_EQ(derived->Interfaces()[0].vtable, base->Interfaces()[0].vtable);
        EXPECT_EQ(derived->Interfaces()[1].vtable, nullptr);
        EXPECT_EQ(derived->fieldTable[0].offset, 0);

        ClassRecord* narrower = RuntimeNewClass(base, 1, 0, 0, 0, 1);
        EXPECT_EQ(narrower->fieldTable[0].name, nullptr);
    });
}

TEST_F(Objects, ExitReleasesEachClassNameOnce) {
    CountedString name = "Shape";
    RunScript([&] {
        NewClass()->name = name.RetainStorage();
        RuntimeExit();
        EXPECT_EQ(name.Storage()->referenceCount, 1u);
    });
    EXPECT_EQ(name.Storage()->referenceCount, 1u);
}

TEST_F(Objects, AreInitialisedFromTheRootDownAndFinalisedByTheirOwnClass) {
    RunScript([] {
        ClassRecord* root = NewClass(Mark<'r'>);
        ClassRecord* middle = NewClass(Mark<'m'>, root);
        ClassRecord* leaf = NewClass(Mark<'l'>, middle);
        root->initialiser = Mark<'R'>;
        middle->initialiser = nullptr;
        leaf->initialiser = Mark<'L'>;

        ObjectHeader* object = RuntimeNewObject(leaf);
        EXPECT_EQ(object->vtable, leaf->vtable);
        EXPECT_EQ(object->eventTable, leaf->eventTable);
        EXPECT_EQ(FieldOf(object), nullptr);
        RuntimeLockUnlockObjects(object, object);
        RuntimeLockUnlockObjects(object, nullptr);
        RuntimeUnlockObject(object);
        EXPECT_EQ(trail, "RL");
        RuntimeLockUnlockObjects(nullptr, object);
        EXPECT_EQ(trail, "RLl");
    });
}

// Each way of counting, on each kind of count. A count of 0 never changes, nor does one below 0 come down, and the
// unlock that takes a count to 0 destroys the object. Nil is no object to any of them.
TEST_F(Objects, CountTheirReferencesAndDieWithTheLast) {
    constexpr int32_t kDied = INT32_MIN;
    struct Case {
        void (*count)(ObjectHeader*);
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {RuntimeLockObject, 2, 3},
        {RuntimeLockObject, 0, 0},
        {RuntimeLockObject, -2, -1},
        {RuntimeUnlockObject, 2, 1},
        {RuntimeUnlockObject, 1, kDied},
        {RuntimeUnlockObject, 0, 0},
        {RuntimeUnlockObject, -1, -1},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(object, nullptr); }, 2, 3},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(object, nullptr); }, 0, 0},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(nullptr, object); }, 2, 1},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(nullptr, object); }, 1, kDied},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(nullptr, object); }, -1, -1},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(object, object); }, 1, 1},
        {[](ObjectHeader* object) { RuntimeLockUnlockObjects(object, object); }, 0, 0},
    };
    RunScript([&] {
        ClassRecord* record = NewClass(Mark<'d'>);
        for (size_t i = 0; i < std::size(cases); ++i) {
            trail.clear();
            ObjectHeader* object = RuntimeNewObject(record);
            object->referenceCount = cases[i].before;
            cases[i].count(object);
            cases[i].count(nullptr);
            EXPECT_EQ(trail, cases[i].after == kDied ? "d" : "") << i;
            if (cases[i].after == kDied) continue;
            EXPECT_EQ(object->referenceCount, cases[i].after) << i;
            object->referenceCount = 1;
            RuntimeUnlockObject(object);
        }
    });
}

TEST_F(Objects, ThatCannotBeMadeAreNil) {
    RunScript([] {
        ClassRecord* anInterface = RuntimeNewClass(nullptr, 0, 0, 0, 0, 0);
        ClassRecord* large = NewClass();
        large->instanceSize = 1000;
        Heap::largestBlock = 999;
        std::pair<ClassRecord*, const char*> cases[] = {
            {nullptr, "NilObjectException"}, {anInterface, "NilObjectException"}, {large, "OutOfMemoryException"}};
        for (auto [record, raised] : cases) {
            EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(RuntimeNewObject(record), nullptr); }), raised);
        }
        Heap::largestBlock = SIZE_MAX;
    });
}

TEST_F(Objects, AreTestedCastAndCalledThroughInterfaces) {
    RunScript([] {
        ClassRecord* drawable = RuntimeNewClass(nullptr, 1, 0, 0, 0, 0);
        ClassRecord* printable = RuntimeNewClass(nullptr, 1, 0, 0, 0, 0);
        ClassRecord* shape = NewClass(nullptr, nullptr, 1);
        VtableEntry* vtable = RuntimeNewVtable(1);
        shape->Interfaces()[0] = {drawable, 1, vtable};
        ClassRecord* circle = NewClass(nullptr, shape, 1);
        ClassRecord* ring = NewClass(nullptr, circle, 1);
        ObjectHeader* object = RuntimeNewObject(circle);

        std::pair<ClassRecord*, bool> cases[] = {
            {circle, true}, {shape, true}, {drawable, true}, {ring, false}, {printable, false}};
        for (const auto& [record, isOne] : cases) {
            EXPECT_EQ(RuntimeObjectIsa(object, record), isOne);
            EXPECT_FALSE(RuntimeObjectIsa(nullptr, record));
            EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(RuntimeCheckCast(nullptr, record), nullptr); }), "");

            ObjectHeader* cast = nullptr;
            EXPECT_EQ(RaisedBy([&] { cast = RuntimeCheckCast(object, record); }), isOne ? "" : "IllegalCastException");
            EXPECT_EQ(cast, isOne ? object : nullptr);
            RuntimeUnlockObject(cast);
        }
        EXPECT_TRUE(RuntimeObjectIsa(object, nullptr));
        EXPECT_EQ(RuntimeCheckCast(object, nullptr), object);

        EXPECT_EQ(RuntimeLookupInterfaceVtable(object, drawable), vtable);
        EXPECT_EQ(RaisedBy([&] { RuntimeLookupInterfaceVtable(object, printable); }), "IllegalCastException");
        EXPECT_EQ(RaisedBy([&] { RuntimeLookupInterfaceVtable(nullptr, drawable); }), "NilObjectException");

        EXPECT_EQ(object->referenceCount, 1);
        RuntimeUnlockObject(object);
    });
}

TEST_F(Objects, InALongChainAreFreedWithoutExhaustingTheStack) {
    constexpr size_t kLength = 200'000;
    RunScript([&] {
        ClassRecord* node = NewClass([](ObjectHeader* self) {
            trail += '.';
            RuntimeUnlockObject(FieldOf(self));
        });
        ObjectHeader* head = nullptr;
        for (size_t i = 0; i < kLength; ++i) {
            ObjectHeader* next = std::exchange(head, RuntimeNewObject(node));
            FieldOf(head) = next;
        }
        RuntimeUnlockObject(head);
        EXPECT_EQ(trail.size(), kLength);
    });
}

// As a generated finaliser does, this one calls the destructor only for an object whose vtable word is set.
TEST_F(Objects, StoredByTheirDestructorSurviveEmptyAndAreNotDestructedAgain) {
    static ObjectHeader* saved;
    RunScript([] {
        ObjectHeader* object = RuntimeNewObject(NewClass([](ObjectHeader* self) {
            if (self->vtable) {
                trail += 'd';
                RuntimeLockObject(saved = self);
            }
            RuntimeUnlockObject(FieldOf(self));
        }));
        ClassRecord* field = NewClass(Mark<'f'>);
        FieldOf(object) = RuntimeNewObject(field);
        RuntimeUnlockObject(object);
        EXPECT_EQ(saved->referenceCount, 1);
        EXPECT_EQ(FieldOf(saved), nullptr);

        FieldOf(saved) = RuntimeNewObject(field);
        RuntimeUnlockObject(saved);
        EXPECT_EQ(trail, "dff");
    });
}

// The initialiser makes its field, then raises. A raise that lands beyond the New leaves nobody to take the object.
// One that an initialiser's own callee handles is no failure of the New.
TEST_F(Objects, WhoseInitialiserRaisesPastTheNewAreGivenBackUndestructed) {
    static bool landsInside;
    static ClassRecord* field;
    for (bool inside : {false, true}) {
        trail.clear();
        landsInside = inside;
        RunScript([] {
            field = NewClass(Mark<'f'>);
            ClassRecord* record = NewClass([](ObjectHeader* self) {
                trail += self->vtable ? 'd' : '0';
                RuntimeUnlockObject(FieldOf(self));
            });
            record->initialiser = [](ObjectHeader* self) {
                FieldOf(self) = RuntimeNewObject(field);
                if (!landsInside) return RuntimeNilObject();
                EXPECT_EQ(RaisedBy(RuntimeNilObject), "NilObjectException");
            };

            ObjectHeader* object = nullptr;
            EXPECT_EQ(RaisedBy([&] { object = RuntimeNewObject(record); }), landsInside ? "" : "NilObjectException");
            EXPECT_EQ(object != nullptr, landsInside);
            RuntimeUnlockObject(object);
        });
        EXPECT_EQ(trail, inside ? "df" : "0f");
    }
}

// The smallest object, one whose fields end within a word, the largest that the run's pool holds and the smallest that
// goes to the heap: enough of each to fill several chunks, with and without a finaliser. No object may overlap another,
// and the pool serves again what was given back, with its fields cleared. Some of the pool's are left alive, as a cycle
// of references leaves them, and the end of the run takes their memory all the same.
TEST_F(Objects, OfSizesAtThePoolsEdgesKeepApartAndReuseWhatIsGivenBack) {
    constexpr int kCount = 300;
    const int32_t sizes[] = {kObjectFieldsOffset, kObjectFieldsOffset + 13, ObjectPool::kLargestPooledSize,
                             ObjectPool::kLargestPooledSize + 4};
    RunScript([&] {
        for (int32_t each = 0; each < 2 * static_cast<int32_t>(std::size(sizes)); ++each) {
            int32_t size = sizes[each / 2];
            ClassRecord* record = NewClass(each % 2 ? Mark<'.'> : nullptr);
            record->instanceSize = size;
            std::vector<ObjectHeader*> objects;
            auto makeAll = [&] {
                for (int i = 0; i < kCount; ++i) {
                    objects.push_back(RuntimeNewObject(record));
                    auto* fields = reinterpret_cast<const uint8_t*>(objects.back() + 1);
                    EXPECT_TRUE(std::all_of(fields, fields + size - kObjectFieldsOffset, [](uint8_t b) { return !b; }))
                        << size << " " << i;
                    std::memset(objects.back() + 1, i, size - kObjectFieldsOffset);
                }
            };
            auto isIntact = [&](int i) {
                auto* fields = reinterpret_cast<const uint8_t*>(objects[i] + 1);
                bool isFilled = std::all_of(fields, fields + size - kObjectFieldsOffset,
                                            [&](uint8_t byte) { return byte == static_cast<uint8_t>(i); });
                return objects[i]->classRecord == record && objects[i]->referenceCount == 1 && isFilled;
            };

            makeAll();
            for (int i = 0; i < kCount; ++i) EXPECT_TRUE(isIntact(i)) << size << " " << i;
            for (ObjectHeader* object : objects) RuntimeUnlockObject(object);
            objects.clear();

            int allocationsBefore = Heap::allocations;
            makeAll();
            bool isPooled = size <= ObjectPool::kLargestPooledSize;
            EXPECT_EQ(Heap::allocations - allocationsBefore, isPooled ? 0 : kCount) << size;
            int leftAlive = isPooled ? kCount / 2 : 0;
            for (int i = leftAlive; i < kCount; ++i) RuntimeUnlockObject(objects[i]);
        }
    });
}

// The pool tells the address sanitizer which of its blocks are free, so that it catches the use of a dead object.
TEST_F(Objects, ThatAreDeadAreWatchedByTheSanitizer) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the address sanitizer watches the pool";
#endif
    RunScript([] {
        ObjectHeader* object = RuntimeNewObject(NewClass());
        RuntimeUnlockObject(object);
        EXPECT_DEATH(RuntimeLockObject(object), "use-after-poison");
    });
}

// Where the heap has only small blocks left, the pool takes them, down to one object's, as the objects would have
// taken them one by one. Where it has none, a New raises for want of memory; the pool is then as it was, and serves
// once memory is back.
TEST_F(Objects, TakeTheLastMemoryAndRaiseForWantOfMemoryWhereThereIsNone) {
    constexpr int kMoreThanAChunkHolds = 3000;
    RunScript([] {
        ClassRecord* record = NewClass();
        std::vector<ObjectHeader*> objects;
        Heap::largestBlock = 2 * sizeof(Node);
        for (int i = 0; i < kMoreThanAChunkHolds; ++i) objects.push_back(RuntimeNewObject(record));
        Heap::largestBlock = SIZE_MAX;
        EXPECT_EQ(std::ranges::count(objects, nullptr), 0);

        Heap::failFrom = Heap::allocations;
        std::string raised;
        for (int i = 0; i < kMoreThanAChunkHolds && raised.empty(); ++i) {
            raised = RaisedBy([&] { objects.push_back(RuntimeNewObject(record)); });
        }
        Heap::failFrom = INT32_MAX;
        EXPECT_EQ(raised, "OutOfMemoryException");
        EXPECT_EQ(objects.back(), nullptr);
        objects.back() = RuntimeNewObject(record);
        std::ranges::sort(objects);
        EXPECT_EQ(std::ranges::adjacent_find(objects), objects.end());
        for (ObjectHeader* object : objects) RuntimeUnlockObject(object);
    });
}

}  // namespace
}  // namespace qz::test
