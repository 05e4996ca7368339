// The methods of EditableMovie that edit it as a whole: segments, the clipboard and the stored edit states.
#pragma once

#include "movie/EditableMovie.h"

namespace qz::movie {

// Times are in seconds. The source is any host Movie.
void InsertMovieSegment(EditableMovie self, HostObject* source, double start, double duration, double destination,
                        bool showProgress);
void AppendMovieSegment(EditableMovie self, HostObject* source, double start, double duration, bool showProgress);
void ScaleMovieSegment(EditableMovie self, double start, double oldDuration, double newDuration, bool showProgress);

void ClearSelection(EditableMovie self);
void CopySelection(EditableMovie self);
void CutSelection(EditableMovie self);
void PasteSelection(EditableMovie self);

// A state stays stored when it has been restored.
void SetUndoEditState(EditableMovie self);
void SetRedoEditState(EditableMovie self);
void RestoreUndoEditState(EditableMovie self);
void RestoreRedoEditState(EditableMovie self);

// Disposes of the movie, as the scrap keeps a copy. False when there is no movie.
bool MoveToScrap(qt::Movie movie);

}  // namespace qz::movie
