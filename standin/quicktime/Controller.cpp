// The movie controller. It plays when its movie has a rate, and can take back one edit.

#include "standin/quicktime/Components.h"
#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

// A controller owns its view but not its movie, so closing it leaves the movie to whoever made it.
// The edits below take their movie from BeginEdit, the reads from ItsMovie.
struct Controller : InstanceRecord {
    void Close() override { Dispose(view); }

    Movie ItsMovie() const {
        Require(movie, Error::NotFound);
        return &Use<MovieRecord>(movie);
    }

    // Remembers the movie as it is, for an undo.
    Movie BeginEdit() {
        // Checked first, so that a refused edit does not replace the remembered one. There is room
        // for a single image, and each edit that is let through overwrites it.
        Require(editingEnabled, Error::WrongState);
        beforeEdit = ImageOf(ItsMovie());
        return movie;
    }

    // The names of hot spots can be switched only once their flag is explicit.
    void SetFlags(uint32_t value) {
        // With kExplicitFlags in it, the value says which flags are explicit and leaves the flags
        // themselves as they are.
        if (value & kExplicitFlags) {
            explicitFlags = value & ~kExplicitFlags;
            return;
        }
        // Holds the hot spot names' bit unless that bit has been made explicit. The next line
        // keeps the old setting of the bits in here and takes the rest from the value.
        uint32_t fixed = kSuppressHotSpotNames & ~explicitFlags;
        flags = (flags & fixed) | (value & ~fixed);
    }

    Movie movie = nullptr;
    QTVRInstance view = Make<VRRecord>("VR instance");
    int16_t volume = kFullVolume;
    bool playsSelection = false;
    bool editingEnabled = false;
    uint32_t flags = 0;
    uint32_t explicitFlags = 0;
    std::optional<MovieImage> beforeEdit;
};

// For actions whose parameter is an address; a nil one is the caller's misuse.
template <typename Type>
Type& At(void* parameter) {
    Expect(parameter, "a nil parameter");
    return *static_cast<Type*>(parameter);
}

// The pointer to member lets one function serve the current time and both ends of the selection.
void SetTime(Movie movie, TimeValue MovieContents::*field, void* record) {
    movie->*field = TimeIn(movie, At<TimeRecord>(record));
}

// The time is given in the movie's own scale and time base, whatever the record held before.
void GetTime(Movie movie, TimeValue MovieContents::*field, void* record) {
    At<TimeRecord>(record) = {Widen(movie->*field), movie->scale, movie->timeBase};
}

}  // namespace

MovieController NewController(Movie movie) {
    Controller* controller = Make<Controller>("component");
    controller->movie = movie;
    return controller;
}

QTVRInstance ViewOf(MovieController controller) { return Use<Controller>(controller).view; }

Movie MCGetIndMovie(MovieController controller, int16_t) { return Use<Controller>(controller).ItsMovie(); }

TimeValue MCGetCurrentTime(MovieController controller, TimeScale* scale) {
    Movie movie = Use<Controller>(controller).ItsMovie();
    *scale = movie->scale;
    return movie->time;
}

OSErr MCGetControllerInfo(MovieController instance, int32_t* result) {
    const Controller& controller = Use<Controller>(instance);
    *result = (controller.ItsMovie()->rate != 0 ? kControllerIsPlaying : 0) |
              (controller.editingEnabled ? kControllerEditingEnabled : 0);
    return OSErr::None;
}

// Depending on the action, the parameter is the address of a record or variable, or is itself the
// value. SetVolume, SetPlaySelection and SetFlags take the value in the pointer's word; the others
// read or write through it.
OSErr MCDoAction(MovieController instance, ControllerAction action, void* parameter) {
    using enum ControllerAction;
    Controller& controller = Use<Controller>(instance);
    Movie movie = controller.ItsMovie();
    Word value = ToWord(parameter);
    switch (action) {
    case GoToTime: SetTime(movie, &MovieContents::time, parameter); break;
    case SetSelectionBegin: SetTime(movie, &MovieContents::selectionStart, parameter); break;
    case SetSelectionDuration: SetTime(movie, &MovieContents::selectionDuration, parameter); break;
    case GetSelectionBegin: GetTime(movie, &MovieContents::selectionStart, parameter); break;
    case GetSelectionDuration: GetTime(movie, &MovieContents::selectionDuration, parameter); break;
    case SetVolume: controller.volume = FromWord<int16_t>(value); break;
    case GetVolume: At<int16_t>(parameter) = controller.volume; break;
    case SetPlaySelection: controller.playsSelection = value != 0; break;
    case GetPlaySelection: At<uint8_t>(parameter) = controller.playsSelection; break;
    case SetFlags: controller.SetFlags(value); break;
    // The caller's variable is read before it is written: kExplicitFlags in it asks for the
    // explicit flags instead of the current ones, so it must be set before the call.
    case GetFlags:
        At<uint32_t>(parameter) =
            At<uint32_t>(parameter) & kExplicitFlags ? controller.explicitFlags : controller.flags;
        break;
    }
    return OSErr::None;
}

OSErr MCEnableEditing(MovieController controller, bool enabled) {
    Use<Controller>(controller).editingEnabled = enabled;
    return OSErr::None;
}

OSErr MCClear(MovieController controller) {
    // BeginEdit is evaluated before the call it feeds, so the movie is remembered before the
    // selection goes.
    ClearMovieSelection(Use<Controller>(controller).BeginEdit());
    return OSErr::None;
}

Movie MCCopy(MovieController controller) { return CopyMovieSelection(Use<Controller>(controller).ItsMovie()); }
Movie MCCut(MovieController controller) { return CutMovieSelection(Use<Controller>(controller).BeginEdit()); }

OSErr MCPaste(MovieController controller, Nil) {
    Movie movie = Use<Controller>(controller).BeginEdit();
    // The scrap's movie is a temporary one, and the deleter disposes of it even when pasting
    // throws.
    std::unique_ptr<MovieRecord, void (*)(Movie)> scrap(NewMovieFromScrap(0), DisposeMovie);
    PasteMovieSelection(movie, scrap.get());
    return OSErr::None;
}

OSErr MCTrimMovieSegment(MovieController controller) {
    Movie movie = Use<Controller>(controller).BeginEdit();
    // Each track keeps just the selected stretch. As that stretch now begins the movie, the
    // selection moves to 0 and keeps its length: 40 units from 100 become 40 units from 0.
    for (Track track : movie->tracks) track->list = track->list.Slice(movie->selectionStart, movie->selectionDuration);
    movie->selectionStart = 0;
    return OSErr::None;
}

// An undo is an edit too, so a second one takes it back.
OSErr MCUndo(MovieController instance) {
    Controller& controller = Use<Controller>(instance);
    Require(controller.beforeEdit.has_value(), Error::WrongState);
    // Copied because BeginEdit overwrites beforeEdit with the present state. After an edit from A
    // to B, the first undo restores A and remembers B, and the second restores B.
    MovieImage wanted = *controller.beforeEdit;
    RestoreEdits(controller.BeginEdit(), wanted);
    return OSErr::None;
}

}  // namespace qz::movie::qt
