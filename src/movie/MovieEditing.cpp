#include "movie/MovieEditing.h"

namespace qz::movie {
namespace {

qt::Movie MovieOf(HostObject* movie) { return movie ? host::getMovieMovie(movie) : nullptr; }

qt::OSErr InsertAt(qt::Movie source, qt::Movie movie, double start, double duration, qt::TimeValue at) {
    return qt::InsertMovieSegment(source, movie, ToTimeValue(start, source), ToTimeValue(duration, source), at);
}

// An empty movie is first given empty time up to the destination, which the segment may itself come from when the
// movie is its own source. When the segment then cannot follow, the empty time is taken out again; every track was
// empty, and a failed insert leaves the tracks as it found them, so the movie is as it was. QuickTime's error is then
// that of the take-out, so the insert is made once more in the movie as it was, where what stopped it (the source's
// range, the longest time) stops it again: its error is the last, and nothing has changed. Only a want of memory that
// has passed meanwhile lets it in, and then the insert has worked.
qt::OSErr InsertIntoEmptyMovie(qt::Movie source, qt::Movie movie, double start, double duration, qt::TimeValue at) {
    qt::OSErr status = qt::InsertEmptyMovieSegment(movie, 0, at);
    if (Failed(status)) return status;
    status = InsertAt(source, movie, start, duration, at);
    if (!Failed(status)) return status;
    for (int32_t index = 1; index <= qt::GetMovieTrackCount(movie); ++index) {
        qt::DeleteTrackSegment(qt::GetMovieIndTrack(movie, index), 0, at);
    }
    return InsertAt(source, movie, start, duration, at);
}

void ReportInsert(EditableMovie self, qt::OSErr status) {
    self.MarkChangedUnlessFailed(status);
    self.CountEdit();
}

void StoreState(EditableMovie self, qt::MovieEditState& state) {
    qt::Discard(state, qt::DisposeMovieEditState);
    state = qt::NewMovieEditState(self.movie);
}

void RestoreState(EditableMovie self, qt::MovieEditState state) {
    if (state) qt::UseMovieEditState(self.movie, state);
    self.ReportEdit();
}

}  // namespace

void InsertMovieSegment(EditableMovie self, HostObject* source, double start, double duration, double destination,
                        bool showProgress) {
    qt::Movie sourceMovie = MovieOf(source);
    if (!sourceMovie) return;

    qt::TimeValue at = ToTimeValue(destination, self.movie);
    bool mustReach = qt::GetMovieDuration(self.movie) == 0 && at > 0;
    if (showProgress) ShowProgress(sourceMovie);
    ReportInsert(self, mustReach ? InsertIntoEmptyMovie(sourceMovie, self.movie, start, duration, at)
                                 : InsertAt(sourceMovie, self.movie, start, duration, at));
}

void AppendMovieSegment(EditableMovie self, HostObject* source, double start, double duration, bool showProgress) {
    qt::Movie sourceMovie = MovieOf(source);
    if (!sourceMovie) return;
    if (showProgress) ShowProgress(sourceMovie);
    ReportInsert(self, InsertAt(sourceMovie, self.movie, start, duration, qt::GetMovieDuration(self.movie)));
}

void ScaleMovieSegment(EditableMovie self, double start, double oldDuration, double newDuration, bool showProgress) {
    if (showProgress) ShowProgress(self.movie);
    qt::OSErr status =
        qt::ScaleMovieSegment(self.movie, ToTimeValue(start, self.movie), ToTimeValue(oldDuration, self.movie),
                              ToTimeValue(newDuration, self.movie));
    self.MarkChangedUnlessFailed(status);
    self.CountEdit();
}

void ClearSelection(EditableMovie self) {
    qt::ClearMovieSelection(self.movie);
    qt::GetMoviesError();  // whatever it says, the edit is reported
    self.ReportEdit();
}

void CopySelection(EditableMovie self) {
    if (MoveToScrap(qt::CopyMovieSelection(self.movie))) self.Refresh();
}

void CutSelection(EditableMovie self) {
    if (MoveToScrap(qt::CutMovieSelection(self.movie))) self.ReportEdit();
}

void PasteSelection(EditableMovie self) {
    qt::OwnedMovie scrap(qt::NewMovieFromScrap(0));
    if (!scrap) return;
    qt::PasteMovieSelection(self.movie, scrap.get());
    self.ReportEdit();
}

void SetUndoEditState(EditableMovie self) { StoreState(self, self.data.undoState); }
void SetRedoEditState(EditableMovie self) { StoreState(self, self.data.redoState); }
void RestoreUndoEditState(EditableMovie self) { RestoreState(self, self.data.undoState); }
void RestoreRedoEditState(EditableMovie self) { RestoreState(self, self.data.redoState); }

bool MoveToScrap(qt::Movie movie) {
    if (!movie) return false;
    qt::PutMovieOnScrap(movie, 0);
    qt::DisposeMovie(movie);
    return true;
}

}  // namespace qz::movie
