// The stand-in host, seen as a plug-in sees it. The other tests trust its counts and its reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "standin/host/Host.h"
#include "standin/host/Pictures.h"
#include "standin/host/Script.h"
#include "support/Heap.h"
#include "support/Reports.h"

namespace {

// Once this is set, every container of the host finds the memory full. Strings come from the C heap, and still can
// be had.
bool memoryIsFull = false;
int64_t blocksAllocated = 0;

void* Allocate(size_t size) {
    ++blocksAllocated;
    void* block = memoryIsFull ? nullptr : std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void* AllocateOrNull(size_t size) noexcept {
    ++blocksAllocated;
    return memoryIsFull ? nullptr : std::malloc(size ? size : 1);
}

}  // namespace

// The forms come in pairs, as the address sanitizer tells a block that one form made from one that another did.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

namespace qz::standin {
namespace {

using host::HostFunction;
using Log = std::vector<std::string>;

template <typename Result = void, typename... Arguments>
Result CallEntry(const char* name, Arguments... arguments) {
    return Host::Current().FindEntry(name).As<Result(Arguments...)>()(arguments...);
}

HostString* Build(std::string_view text) { return CallEntry<HostString*>("ZOVABuildString", text.data(), text.size()); }

// A plug-in's class with one member of each kind.
struct Gauge {
    double level;
    HostString* label;

    static Gauge& Of(HostObject* object) { return host::ClassInstanceData<Gauge>(object, definition); }
    static void Destroy(HostObject* object) {
        log.push_back("Gauge");
        CallEntry("ZOVAUnlockString", Of(object).label);
    }
    static double Scale(HostObject* object, host::HostBoolean negate, double factor, HostString** unit) {
        *unit = Build("bar");
        return Of(object).level * (IsTrue(negate) ? -factor : factor);
    }

    static inline Log log;
    static constexpr HostFunction kStandard = HostFunction::StandardAccessor();
    static inline host::HostPropertyDefinition properties[] = {
        {nullptr, "Level", "Double", 0, kStandard, kStandard, 0},
        {nullptr, "Label", "String", 0, kStandard, kStandard, 8}};
    static inline host::HostMethodDefinition methods[] = {
        {Scale, "Scale(negate as boolean, factor as Double, ByRef unit As String) as double"}};
    static inline host::HostEventDefinition events[] = {{"Ask(level As Double, question As String) As String"}};
    static host::HostClassDefinition definition;
};

host::HostClassDefinition Gauge::definition = {.name = "Gauge",
                                               .superName = "instrument",
                                               .dataSize = sizeof(Gauge),
                                               .destructor = Destroy,
                                               .properties = properties,
                                               .methods = methods,
                                               .events = events};

class StandInHost : public testing::Test {
protected:
    struct Instrument {
        int32_t serial = 7;
        ~Instrument() { Gauge::log.push_back("Instrument"); }
    };

    void SetUp() override {
        Gauge::log.clear();
        host.DefineClass<Instrument>("Instrument");
        CallEntry("PluginRegisterClass", &Gauge::definition);
    }
    void TearDown() override { EXPECT_EQ(host.Live(), LiveCounts()); }

    Host host;
};

TEST_F(StandInHost, ReachesTheMembersOfARegisteredClassByName) {
    Object gauge = host.New("gauge");
    EXPECT_EQ(gauge.Get<double>("Level"), 0.0);
    gauge.Set("level", 1.5);
    gauge.Set("Label", "old");
    gauge.Set("Label", "new");
    EXPECT_EQ(gauge.Get<std::string>("Label"), "new");

    CountedString unit;
    EXPECT_EQ(gauge.Call<double>("Scale", true, 4, &unit), -6.0);
    EXPECT_EQ(unit.View(), "bar");
    EXPECT_EQ(host.Live(), (LiveCounts{.objects = 1, .strings = 2}));
    EXPECT_EQ(static_cast<void*>(&gauge.Data<Instrument>() + 1), &Gauge::Of(gauge.Pointer()));

    EXPECT_THROW(gauge.Set("Level", "high"), HostError);
    EXPECT_THROW(gauge.Call("Scale"), HostError);
    gauge = nullptr;
    EXPECT_EQ(Gauge::log, (Log{"Gauge", "Instrument"}));
}

TEST_F(StandInHost, GivesEachInstanceItsOwnHandler) {
    Object gauge = host.New("Gauge");
    Object other = host.New("Gauge");
    gauge.On("Ask", [](double level, std::string question) { return question + std::to_string(int(level)); });
    EXPECT_FALSE(CallEntry<void*>("GetEventInstance", other.Pointer(), Gauge::events[0].token));

    using Ask = HostString*(HostObject*, double, StringStorage*);
    Ask* ask = CallEntry<Ask*>("GetEventInstance", gauge.Pointer(), Gauge::events[0].token);
    EXPECT_EQ(CountedString::Adopt(ask(gauge.Pointer(), 42, CountedString("why ").Storage())).View(), "why 42");
}

TEST_F(StandInHost, DescribesAContextClassWithRealFunctions) {
    host.DefineClass("Dial", "Gauge")
        .AddMethod("Function Half(self As Dial, x As Single) As Single", [](float x) { return x / 2; })
        .AddProperty("Turns As Integer");
    Object dial = host.New("Dial");
    const Class* itsClass = reinterpret_cast<ObjectHeader*>(dial.Pointer())->classSinceVersion5;

    Log declarations;
    HostFunction functions[2];
    for (int i = 0; i < CallEntry<int>("ZOVACountClassMethods", itsClass); ++i) {
        CountedString declaration;
        CallEntry("ZOVAGetClassMethod", itsClass, i, &functions[i], &declaration);
        declarations.emplace_back(declaration.View());
    }
    EXPECT_EQ(declarations, (Log{"Function Half(self As Dial, x As Single) As Single",
                                 "Function Scale(instance As Gauge, negate as boolean, factor as Double, "
                                 "ByRef unit As String) as double"}));
    EXPECT_EQ(functions[0].As<float(HostObject*, float)>()(dial.Pointer(), 5), 2.5f);

    HostFunction getter, setter;
    int32_t param = 0;
    CountedString declaration;
    CallEntry("ZOVAGetClassProperty", itsClass, 0, &getter, &setter, &param, &declaration);
    setter.As<void(HostObject*, int32_t, int32_t)>()(dial.Pointer(), param, 3);
    EXPECT_EQ(dial.Get<int>("Turns"), 3);
    EXPECT_EQ(host.New("Dial").Get<int>("Turns"), 0);
}

TEST_F(StandInHost, DoesNotHoardLongStringsToCountThem) {
    const std::string text(50'000, 'x');
    size_t before = test::HeapInUse();
    for (int i = 0; i < 100; ++i) CallEntry("ZOVAUnlockString", Build(text));
    EXPECT_LT(test::HeapInUse(), before + 10 * text.size());
}

// A script that keeps a great many texts: no one call pays for a sweep over all of them, and the dead are still let go.
// The ledger keeps a string in a word of a block that it shares with others: a block for each would take more time and
// memory than the string itself.
TEST_F(StandInHost, SpreadsTheSweepOfItsStringsOverTheCalls) {
    constexpr int kCount = 200'000;
    const StringLedger& ledger = *host.Ledger();
    std::vector<HostString*> kept;
    kept.reserve(kCount);
    int64_t blocksBefore = blocksAllocated;
    for (int i = 0; i < kCount; ++i) kept.push_back(CallEntry<HostString*>("StringDBCSChr", 'a'));
    EXPECT_LT(blocksAllocated - blocksBefore, kCount / 16);
    uint64_t heldForThem = ledger.BytesHeld();

    uint64_t mostHeld = 0;
    for (int i = 0; i < kCount; ++i) {
        CallEntry("ZOVAUnlockString", CallEntry<HostString*>("StringDBCSChr", 'b'));
        mostHeld = std::max(mostHeld, ledger.BytesHeld());
    }
    EXPECT_LE(ledger.LongestStep(), 16);
    EXPECT_LT(mostHeld, 3 * heldForThem);
    EXPECT_EQ(host.Live().strings, kCount);
    for (HostString* string : kept) CallEntry("ZOVAUnlockString", string);
}

// A host entry may hand over a string that it had handed over before, as one that returns its argument does. It is
// counted once, whether or not somebody else held it the first time, and let go once nobody does.
TEST_F(StandInHost, CountsAStringThatItHandsOverAgainOnce) {
    StringLedger& ledger = *host.Ledger();
    CountedString first("first"), second("second");
    ledger.Enter(first);
    ledger.Enter(CountedString(second));
    for (int i = 0; i < 3; ++i) {
        ledger.Enter(first);
        ledger.Enter(second);
    }
    EXPECT_EQ(host.Live().strings, 2);
    EXPECT_EQ(first.Storage()->referenceCount, 2u);
    EXPECT_EQ(second.Storage()->referenceCount, 2u);

    second = first;
    EXPECT_EQ(host.Live().strings, 1);
    first = second = CountedString();
    EXPECT_EQ(host.Live().strings, 0);
    EXPECT_EQ(ledger.BytesHeld(), 0u);

    // Handed over again at once, while a sweep begins and ends: a long string fills the memory that starts one, and
    // short ones that die pay for it.
    CountedString third("third");
    ledger.Enter(third);
    ledger.Enter(third);
    const std::string longText(64 * 1024, 'x');
    ledger.Enter(CountedString(longText, UTF8Encoding));
    for (int i = 0; i < 10'000; ++i) ledger.Enter(CountedString("dies"));
    third = CountedString();
    EXPECT_EQ(host.Live().strings, 0);
    EXPECT_EQ(ledger.BytesHeld(), 0u);
}

// A text function that hands back the text that it was given, as Trim of a word does, hands over a string that its
// caller still holds. The ledger must find whether it holds that one already, without a block for each.
TEST_F(StandInHost, KeepsAStringHandedBackWhileHeldInNoBlockOfItsOwn) {
    constexpr int kCount = 200'000;
    std::vector<HostString*> kept;
    kept.reserve(kCount);
    for (int i = 0; i < kCount; ++i) kept.push_back(CallEntry<HostString*>("StringDBCSChr", 'a'));
    auto trim = host.FindEntry("runTrim").As<HostString*(HostString*)>();
    auto unlock = host.FindEntry("ZOVAUnlockString").As<void(HostString*)>();
    int64_t blocksBefore = blocksAllocated;
    for (int pass = 0; pass < 3; ++pass) {
        for (HostString* string : kept) unlock(trim(string));
    }
    EXPECT_LT(blocksAllocated - blocksBefore, kCount / 16);
    EXPECT_EQ(host.Live().strings, kCount);
    for (HostString* string : kept) CallEntry("ZOVAUnlockString", string);
    EXPECT_EQ(host.Live().strings, 0);
    EXPECT_EQ(host.Ledger()->BytesHeld(), 0u);
}

template <typename Signature>
Signature* Entry(const char* name) {
    return Host::Current().FindEntry(name).As<Signature>();
}

// A plug-in looks up the host's entries as it first needs them, which may be when the memory is full. The name is
// longer than a std::string holds without a block of its own.
TEST_F(StandInHost, FindsAnEntryWithoutMemory) {
    memoryIsFull = true;
    host::HostFunction found = Host::Current().FindEntry("RuntimeRaiseException");
    memoryIsFull = false;
    EXPECT_NE(found, nullptr);
}

TEST_F(StandInHost, AnswersNilForAnInstanceThatItHasNoMemoryFor) {
    auto newInstance = Entry<HostObject*(const char*)>("PluginNewInstance");
    memoryIsFull = true;
    HostObject* instance = newInstance("RuntimeException");
    memoryIsFull = false;
    EXPECT_EQ(instance, nullptr);
}

// Whatever a plug-in or a script calls, a host that cannot keep its books says so and ends, where a C++ exception
// would abort the process in the frames of the caller. The ledger of strings grows by a block at a time as the strings
// that it holds grow in number, so a call that enters a string that is kept is repeated until one needs a block.
TEST(StarvedHost, EndsForWantOfMemoryRatherThanThrowIntoItsCaller) {
    constexpr int kCalls = 1000;
    using Case = std::pair<const char*, void (*)(Host&)>;
    const Case cases[] = {
        {"a built-in function",
         [](Host&) {
             auto chr = Entry<HostString*(int32_t)>("StringDBCSChr");
             memoryIsFull = true;
             for (int i = 0; i < kCalls; ++i) chr('a');
         }},
        {"a string that a plug-in builds",
         [](Host&) {
             auto build = Entry<HostString*(const char*, int32_t)>("ZOVABuildString");
             memoryIsFull = true;
             for (int i = 0; i < kCalls; ++i) build("text", 4);
         }},
        {"a method of a class",
         [](Host& host) {
             auto getMethod =
                 Entry<host::HostBoolean(const Class*, uint32_t, HostFunction*, HostString**)>("ZOVAGetClassMethod");
             const Class& dial = host.DefineClass("Dial").AddMethod("Sub Turn(self As Dial)", [] {});
             HostFunction function;
             HostString* declaration = nullptr;
             memoryIsFull = true;
             getMethod(&dial, 0, &function, &declaration);
         }},
        {"a method of the context",
         [](Host& host) {
             host.DefineClass("Dial").AddMethod("Function Name(self As Dial) As String", [] { return "dial"; });
             Object dial = host.New("Dial");
             auto name = host.FindClass("Dial")->Methods().front()->function.As<HostString*(HostObject*)>();
             memoryIsFull = true;
             name(dial.Pointer());
         }},
        {"a built-in function that a script calls",
         [](Host& host) {
             host.Load(kScriptPlugin);
             host.DefineClass("Larder").AddMethod("Sub Starve(self As Larder)", [] { memoryIsFull = true; });
             Script script(
                 "Dim i As Integer\nDim s(1000) As String\nStarve\nFor i = 1 To 1000\n  s(i) = Chr(65)\nNext\n");
             script.SetContext(host.New("Larder"));
             script.Run();
         }},
        {"an exception that a plug-in raises",
         [](Host& host) {
             auto raise = Entry<void(HostObject*)>("RuntimeRaiseException");
             Object exception = host.New("RuntimeException");
             memoryIsFull = true;
             raise(exception.Detach());
         }},
    };
    for (auto [what, call] : cases) {
        EXPECT_EXIT(
            {
                Host host;
                call(host);
            },
            testing::ExitedWithCode(kOutOfMemoryStatus), "host: out of memory")
            << what;
    }
}

TEST_F(StandInHost, NoticesWhatAPluginDoesWrong) {
    host::HostPictureDescription description;
    HostObject* picture = NewPicture({.width = 3}).Detach();
    CallEntry("lockPictureDescription", picture, &description);
    EXPECT_EQ(description.width, 3);
    EXPECT_EQ(host.Live(), (LiveCounts{.objects = 1, .pictureLocks = 1}));

    for (const char* entry : {"unlockPictureDescription", "ZOVAUnlockObject"}) {
        CallEntry(entry, picture);
        EXPECT_EQ(test::TakeReports().size(), 0u) << entry;
        CallEntry(entry, picture);
        EXPECT_EQ(test::TakeReports().size(), 1u) << entry;
    }
}

}  // namespace
}  // namespace qz::standin
