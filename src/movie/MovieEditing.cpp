#include "movie/MovieEditing.h"

namespace qz::movie {
namespace {

qt::Movie MovieOf(HostObject* movie) { return movie ? host::getMovieMovie(movie) : nullptr; }

qt::OSErr InsertSegment(EditableMovie self, qt::Movie source, double start, double duration, qt::TimeValue at,
                        bool showProgress) {
    if (showProgress) ShowProgress(source);
    qt::OSErr status =
        qt::InsertMovieSegment(source, self.movie, ToTimeValue(start, source), ToTimeValue(duration, source), at);
    self.MarkChangedUnlessFailed(status);
    self.CountEdit();
    return status;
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
    if (qt::GetMovieDuration(self.movie) != 0 || at <= 0) {
        InsertSegment(self, sourceMovie, start, duration, at, showProgress);
        return;
    }

    // An empty movie must be made to reach the destination. The segment goes in at its start first, so that when it
    // cannot be inserted nothing has changed and its error is the last; then empty time in front of it takes it to
    // the destination. Only when that fails is the segment taken out again: every track was empty, and those that
    // it added come last.
    int32_t tracks = qt::GetMovieTrackCount(self.movie);
    if (Failed(InsertSegment(self, sourceMovie, start, duration, 0, showProgress))) return;
    if (!Failed(qt::InsertEmptyMovieSegment(self.movie, 0, at))) return;
    for (int32_t index = qt::GetMovieTrackCount(self.movie); index > tracks; --index) {
        qt::DisposeMovieTrack(qt::GetMovieIndTrack(self.movie, index));
    }
    for (int32_t index = 1; index <= tracks; ++index) {
        qt::Track track = qt::GetMovieIndTrack(self.movie, index);
        qt::DeleteTrackSegment(track, 0, qt::GetTrackDuration(track));
    }
}

void AppendMovieSegment(EditableMovie self, HostObject* source, double start, double duration, bool showProgress) {
    qt::Movie sourceMovie = MovieOf(source);
    if (sourceMovie) InsertSegment(self, sourceMovie, start, duration, qt::GetMovieDuration(self.movie), showProgress);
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
