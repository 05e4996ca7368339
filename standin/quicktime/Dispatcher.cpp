// The library's exports. Every call passes through here, where its arguments are checked and its failure is staged.

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/Assertion.h"
#include "standin/quicktime/Components.h"
#include "standin/quicktime/FileFormat.h"
#include "standin/quicktime/Graphics.h"
#include "standin/quicktime/Movies.h"
#include "standin/quicktime/Sequences.h"

namespace qz::movie::qt {
namespace {

// What a narrow result has in the rest of its word, to catch a caller who reads it.
constexpr Word kJunk = 0xA5A5A5A5;

// Counts by routine name: the calls made, staged failures among them, and the failures still to be
// staged. The last error is what GetMoviesError answers.
struct Calls {
    std::map<std::string, int> made;
    std::map<std::string, int> toFail;
    OSErr lastError = OSErr::None;
};

struct Version {
    uint32_t number = 0x06000000;
};

// Turns a word into a typed argument. Handles and pointers to resources are first looked up in the
// registry, for the sake of the check alone, as the result is dropped.
template <typename Type>
Type Argument(Word word) {
    Type value = FromWord<Type>(word);
    using Referent = std::remove_pointer_t<Type>;
    if constexpr (std::is_same_v<Type, Handle> || std::is_base_of_v<Resource, Referent>) State<Registry>().Find(value);
    return value;
}

// A 16-bit result of 5 comes back as 0xA5A50005: the mask is 0xFFFF, and the bits above it are
// junk. A result as wide as a word goes its own way, since shifting by the full width of a word is
// undefined.
template <typename Type>
Word Reply(Type value) {
    if constexpr (sizeof(Type) == sizeof(Word)) {
        return ToWord(value);
    } else {
        constexpr Word kMask = (Word{1} << 8 * sizeof(Type)) - 1;
        return (ToWord(value) & kMask) | (kJunk & ~kMask);
    }
}

// The index sequence pairs each parameter with the word at its position. A routine without a
// result answers with junk, so that nobody comes to rely on it.
template <typename Result, typename... Parameters, size_t... kIndex>
Word Apply(Result (*routine)(Parameters...), [[maybe_unused]] const Word* words, std::index_sequence<kIndex...>) {
    if constexpr (std::is_void_v<Result>) {
        routine(Argument<Parameters>(words[kIndex])...);
        return kJunk;
    } else {
        return Reply(routine(Argument<Parameters>(words[kIndex])...));
    }
}

// One export: the two function pointers hide its signature, so routines of all shapes fit in one
// table.
struct Row {
    Selector selector;
    const char* name;
    Word (*call)(const Word* arguments);
    Word (*failure)(OSErr status);
};

template <auto kRoutine, typename = decltype(kRoutine)>
struct Adapter;

// Takes the signature apart at compile time. On failure a routine that returns OSErr gives the
// status itself, while others give 0 and the reason is left in the last error.
template <auto kRoutine, typename Result, typename... Parameters>
struct Adapter<kRoutine, Result (*)(Parameters...)> {
    static Word Call(const Word* words) { return Apply(kRoutine, words, std::index_sequence_for<Parameters...>()); }
    static Word Failure(OSErr status) { return std::is_same_v<Result, OSErr> ? Reply(status) : 0; }
};

constexpr Row kRows[] = {
#define QZ_ROUTINE(selector, name, unbound, signature) {selector, #name, Adapter<name>::Call, Adapter<name>::Failure},
#include "movie/quicktime/RoutineTable.h"
#undef QZ_ROUTINE
};

// Finds a neighbour that is not greater than the one before it, so the selectors must rise
// strictly, without duplicates. The binary search in Dispatch depends on this order.
static_assert(std::ranges::adjacent_find(kRows, std::greater_equal(), &Row::selector) == std::end(kRows));

// QuickDraw keeps errors of its own, so a drawing routine that succeeds leaves the Movie Toolbox's last error as it
// was, and a picture given back after a failed conversion does not hide why it failed. One that fails sets it, since
// the plug-in asks no other.
constexpr Selector kFirstDrawing = 0x0901;
constexpr Selector kLastDrawing = 0x09FF;

constexpr bool IsDrawing(Selector selector) { return selector >= kFirstDrawing && selector <= kLastDrawing; }

// A misuse gives no result.
template <typename Function>
auto Reporting(const char* name, Function function) -> decltype(function()) {
    // Only a Misuse is caught and reported here. An Error or a failed allocation passes through to
    // the caller, and Call turns it into a status.
    try {
        return function();
    } catch (const Misuse& misuse) {
        ReportFailedAssertion((name + std::string(" was given ") + misuse.what + ": ").c_str(), "QuickTime", __LINE__);
        return decltype(function())();
    }
}

// Carries out one call: counts it, stages a failure if one is due, runs the routine, and turns
// whatever is thrown into the last error and the routine's own form of failure.
Word Call(const Row& row, const Word* arguments) {
    Calls& calls = State<Calls>();
    // Stands when nothing is thrown but Reporting comes back empty, which means that a misuse has
    // already been reported.
    Error error = Error::Misused;
    try {
        ++calls.made[row.name];
        // After FailNext with 2, the next two calls fail and the third runs. A staged failure
        // comes before the arguments are looked at, so the routine has no effect at all.
        if (int& toFail = calls.toFail[row.name]; toFail > 0) {
            --toFail;
            throw Error::Injected;
        }
        // The optional tells a misuse, which leaves it empty, from a routine that answers 0.
        if (auto result = Reporting(row.name, [&] { return std::optional(row.call(arguments)); })) {
            // Cleared after the routine has run, so a GetMoviesError that comes this way still
            // reads the old error. A status that a routine returns instead of throwing does not
            // become the last error.
            if (!IsDrawing(row.selector)) calls.lastError = OSErr::None;
            return *result;
        }
    } catch (Error thrown) {
        error = thrown;
    } catch (const std::bad_alloc&) {
        error = Error::OutOfMemory;
    } catch (const std::length_error&) {
        // Thrown by a string or vector asked to grow beyond its largest possible size, so it
        // counts as lack of memory too.
        error = Error::OutOfMemory;
    }
    calls.lastError = static_cast<OSErr>(error);
    return row.failure(calls.lastError);
}

// Catches a misspelt name, which would otherwise quietly get a counter of its own that no call
// ever changes.
const std::string& Known(const std::string& routine) {
    Verify(std::ranges::count(kRows, routine, &Row::name) == 1, "QuickTime");
    return routine;
}

// Serves both the plug-in, through Dispatch, and the tests' controls. It has no fields: what it
// sets and reads lives in the State objects that the routines share.
class Controls final : public standin::QuickTime {
public:
    Word Dispatch(Selector selector, const Word* arguments) override {
        // The search gives the first row whose selector is not less than the one asked for, which
        // may be the end or another routine, so both are ruled out before the row is used.
        const Row* row = std::ranges::lower_bound(kRows, selector, {}, &Row::selector);
        return Verify(row != std::end(kRows) && row->selector == selector, "QuickTime") ? Call(*row, arguments) : 0;
    }

    void SetVersion(uint32_t version) override { State<Version>().number = version; }
    void AnswerDialogs(standin::DialogAnswer answer) override { State<standin::DialogAnswer>() = answer; }
    // Replaces the number of failures still due instead of adding to it, so 0 calls them off.
    void FailNext(const std::string& routine, int calls) override { State<Calls>().toFail[Known(routine)] = calls; }
    int CountCalls(const std::string& routine) override { return State<Calls>().made[Known(routine)]; }

    std::map<std::string, int> Live() override {
        std::map<std::string, int> counts = State<Registry>().CountLive();
        CountGraphicsLocks(counts);
        return counts;
    }

    size_t BytesHeld() override { return State<Registry>().BytesHeld(); }

    void* NewImage(host::HostPictureKind kind, const Image& image) override { return qt::NewImage(kind, image); }

    // Comes in without passing through Call, so it needs Reporting itself; a misuse gives an empty
    // image.
    Image ReadImage(void* image) override {
        return Reporting("ReadImage", [image] { return Use<ImageResource>(image).image; });
    }

    standin::Size SizeOfImage(void* image) override {
        return Reporting("SizeOfImage", [image] {
            const Image& pixels = Use<ImageResource>(image).image;
            return standin::Size{pixels.width, pixels.height};
        });
    }

    void DisposeImage(void* image) override {
        Reporting("DisposeImage", [image] { qt::DisposeImage(image); });
    }

    MovieController NewController(Movie movie) override { return qt::NewController(movie); }
    Movie NewVRMovie() override { return qt::NewVRMovie(); }
    bool ShowsProgress(Movie movie) override { return movie->showsProgress; }

    standin::MediaFacts Inspect(Media media) override {
        // Referred samples are counted and the rest are taken to hold their own data: five samples
        // with two references give 3 and 2.
        int referred = std::ranges::count(media->samples, true, &Sample::isReference);
        return {media->editsBegun, int(media->samples.size()) - referred, referred};
    }

    standin::EffectFacts LastEffect() override { return State<standin::EffectFacts>(); }
    standin::SearchFacts Searched() override { return State<standin::SearchFacts>(); }

    std::vector<standin::FileField> FieldsOfFile(const std::string& file) override { return FieldsOf(file); }
    std::string Contents(Movie movie) override { return EncodeMovie(ImageOf(movie), false); }
};

// Initialised at compile time, so it can be used even while other files' globals are still being
// constructed.
constinit Controls controls;

}  // namespace

OSErr Gestalt(OSType selector, int32_t* response) {
    Require(selector == kGestaltVersion, Error::NotFound);
    *response = State<Version>().number;
    return OSErr::None;
}

OSErr GetMoviesError() { return State<Calls>().lastError; }

extern "C" {

Word theQuickTimeDispatcher(Selector selector, const Word* arguments) { return controls.Dispatch(selector, arguments); }

standin::QuickTime* QZStandInQuickTime() { return &controls; }

// These are looked for, but under our convention nothing calls them.
void QZDispatchConvention1() {}
void _CallComponent() {}
void _CallComponentFunctionWithStorage() {}

}  // extern "C"

}  // namespace qz::movie::qt
