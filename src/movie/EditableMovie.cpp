/*
 * Gives the host its EditableMovie class: the properties, the table of editing methods, and the
 * helpers that set the movie's time and report edits. EditableMovie itself is a light view, made
 * by Of from a host object, and it refers to the instance data, so what is changed through it
 * lasts. Times pass either as raw units of the movie's time scale or as seconds worked out from
 * that scale. The cached time and the selection are shared state: reading the position refreshes
 * the cached time, and the end test and the current picture rely on it.
 */
#include "movie/EditableMovie.h"

#include <algorithm>

#include "movie/Drawing.h"
#include "movie/MovieEditing.h"
#include "movie/MovieFiles.h"
#include "movie/SoundTrack.h"
#include "movie/UserData.h"
#include "movie/VideoTrack.h"

namespace qz::movie {
namespace {

int32_t TrackCount(EditableMovie self) { return qt::GetMovieTrackCount(self.movie); }
// The movie's address fits into an Integer, because the asserted 32 bytes of EditableMovieData
// leave room only for handles of 4 bytes.
int32_t Handle(EditableMovie self) { return reinterpret_cast<intptr_t>(self.movie); }
int32_t TimeDuration(EditableMovie self) { return qt::GetMovieDuration(self.movie); }
double Duration(EditableMovie self) { return ToSeconds(TimeDuration(self), self.movie); }

// Both arguments are in the movie's time units, not in seconds.
int32_t DataSize(EditableMovie self, int32_t start, int32_t duration) {
    return qt::GetMovieDataSize(self.movie, start, duration);
}

// This goes by the cached time and does not ask QuickTime. While a movie plays, the answer can
// change only once Position or TimeValue has been read, or something else has updated the cache.
bool IsAtEnd(EditableMovie self) { return self.data.cachedTime >= TimeDuration(self); }

// The picture is likewise that of the cached time. ToHostPicture disposes of the QuickDraw picture
// that QuickTime makes here.
OwnedObject Picture(EditableMovie self) { return ToHostPicture(qt::GetMoviePict(self.movie, self.data.cachedTime)); }
OwnedObject Poster(EditableMovie self) { return ToHostPicture(qt::GetMoviePosterPict(self.movie)); }

bool SaveOnClose(EditableMovie self) { return self.data.saveOnClose; }
void SetSaveOnClose(EditableMovie self, bool save) { self.data.saveOnClose = save; }

int32_t TimeScale(EditableMovie self) { return qt::GetMovieTimeScale(self.movie); }

void SetTimeScale(EditableMovie self, int32_t scale) {
    qt::SetMovieTimeScale(self.movie, scale);
    self.MarkChanged();
    self.CountEdit();
}

// Moves the movie and the cached time together, so that EOF and Picture agree with the new time at
// once. It counts an edit but does not mark the movie as changed: that is left to the caller.
void GoTo(EditableMovie self, qt::TimeValue time) {
    self.data.cachedTime = time;
    SetTime(self.movie, time);
    self.CountEdit();
}

// Reading has a side effect: the time goes into the cache on its way out.
int32_t TimeValue(EditableMovie self) { return self.data.cachedTime = qt::GetMovieTime(self.movie, nullptr); }

void SetTimeValue(EditableMovie self, int32_t time) {
    GoTo(self, time);
    self.MarkChanged();
}

// TimeValue does the reading, so this refreshes the cached time too.
double Position(EditableMovie self) { return ToSeconds(TimeValue(self), self.movie); }

void SetPosition(EditableMovie self, double seconds) {
    // The time is kept between 0 and the duration. With a scale of 600 and a duration of 6000,
    // 12.5 seconds make 7500 and are cut to 6000, and -1 second gives 0. SetTimeValue passes its
    // value on without such limits.
    GoTo(self, std::min(std::max(ToTimeValue(seconds, self.movie), 0), TimeDuration(self)));
}

template <auto kField>
double Selection(EditableMovie self) {
    // QuickTime gives both halves at once, so reading either property refreshes both fields, and
    // kField only picks the one to return.
    qt::GetMovieSelection(self.movie, &self.data.selectionStart, &self.data.selectionDuration);
    return ToSeconds(self.data.*kField, self.movie);
}

// The other half of the selection is the one that was last read or set here.
template <auto kField>
void SetSelection(EditableMovie self, double seconds) {
    self.data.*kField = ToTimeValue(seconds, self.movie);
    // The routine takes start and duration as a pair, so a new start moves the selection and keeps
    // its stored length. At a scale of 600, a start of 2 seconds is stored as 1200.
    qt::SetMovieSelection(self.movie, self.data.selectionStart, self.data.selectionDuration);
    self.MarkChanged();
}

template <auto kField>
HostPropertyDefinition SelectionProperty(const char* name) {
    return Property<Selection<kField>, SetSelection<kField>>(name, "Double");
}

}  // namespace

// Gives nothing for nil and for an instance without a movie, so code that holds an EditableMovie
// can use its movie without a test.
std::optional<EditableMovie> EditableMovie::Of(HostObject* object) {
    if (!object) return std::nullopt;
    auto& data = DataOf<EditableMovieData>(object, EditableMovieClass());
    if (!data.movie) return std::nullopt;
    return EditableMovie{object, data, data.movie};
}

void EditableMovie::Refresh() const {
    // UpdateMovie only marks the movie as needing to be redrawn, and MoviesTask then does the
    // drawing, so the order matters.
    qt::UpdateMovie(movie);
    qt::MoviesTask(movie, 0);
}

// The counter is the last word of the host's Movie data, which lies directly in front of ours.
void EditableMovie::CountEdit() const { ++reinterpret_cast<uint32_t*>(&data)[-1]; }

void EditableMovie::ReportEdit() const {
    Refresh();
    MarkChanged();
    CountEdit();
}

void SetTime(qt::Movie movie, qt::TimeValue time) {
    // The record carries the movie's own scale and time base, so the time is taken in the movie's
    // units.
    qt::TimeRecord record = MakeTimeRecord(time, movie);
    qt::SetMovieTime(movie, &record);
}

void ShowProgress(qt::Movie movie) { qt::SetMovieProgressProc(movie, qt::kDefaultProgressDialog, 0); }

HostClassDefinition& EditableMovieClass() {
    static HostPropertyDefinition properties[] = {
        Property<TrackCount>("TrackCount", "Integer"),
        Property<Position, SetPosition>("Position", "Double"),
        Property<Duration>("Duration", "Double"),
        Property<IsAtEnd>("EOF", "Boolean"),
        Property<Picture>("Picture", "Picture"),
        Property<Poster>("Poster", "Picture"),
        Property<UserDataOf>("UserData", "QTUserData"),
        Property<TimeScale, SetTimeScale>("TimeScale", "Integer"),
        Property<TimeValue, SetTimeValue>("TimeValue", "Integer"),
        Property<TimeDuration>("TimeDuration", "Integer"),
        Property<Handle>("Handle", "Integer"),
        SelectionProperty<&EditableMovieData::selectionStart>("SelStart"),
        SelectionProperty<&EditableMovieData::selectionDuration>("SelLength"),
        Property<SaveOnClose, SetSaveOnClose>("SaveOnClose", "Boolean"),
    };
    // The order and types in each declaration must match the parameters that follow self in the
    // function named with it.
    static HostMethodDefinition methods[] = {
        Method<TrackAt>("Track(index As Integer) As QTTrack"),
        Method<SoundTrackAt>("SoundTrack(index As Integer) As QTSoundTrack"),
        Method<VideoTrackAt>("VideoTrack(index As Integer) As QTVideoTrack"),
        Method<NewVideoTrack>(
            "NewVideoTrack(width As Integer, height As Integer, timeScale As Integer) As QTVideoTrack"),
        Method<NewSoundTrack>("NewSoundTrack() As QTSoundTrack"),
        Method<DataSize>("DataSize(startTime As Integer, durationTime As Integer) As Integer"),
        Method<InsertMovieSegment>("InsertMovieSegment(sourceMovie As Movie, sourcePosition As Double, sourceDuration "
                                   "As Double, destinationPosition As Double, showProgress As Boolean)"),
        Method<AppendMovieSegment>("AppendMovieSegment(sourceMovie As Movie, sourcePosition As Double, sourceDuration "
                                   "As Double, showProgress As Boolean)"),
        Method<ScaleMovieSegment>("ScaleMovieSegment(startPosition As Double, oldDuration As Double, newDuration As "
                                  "Double, showProgress As Boolean)"),
        Method<ClearSelection>("Clear()"),
        Method<CopySelection>("Copy()"),
        Method<CutSelection>("Cut()"),
        Method<PasteSelection>("Paste()"),
        Method<SetUndoEditState>("SetUndoEditState()"),
        Method<SetRedoEditState>("SetRedoEditState()"),
        Method<RestoreUndoEditState>("RestoreUndoEditState()"),
        Method<RestoreRedoEditState>("RestoreRedoEditState()"),
        Method<CommitChanges>("CommitChanges() As Boolean"),
        Method<Flatten>("Flatten(Destination As FolderItem, ResourceFork As Boolean, FastStart as Boolean, "
                        "ShowProgress As Boolean)"),
    };
    // Naming Movie as the superclass puts its data in front of ours, which CountEdit depends on.
    static HostClassDefinition definition{
        .name = "EditableMovie",
        .superName = "Movie",
        .dataSize = sizeof(EditableMovieData),
        .destructor = CloseMovie,
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
