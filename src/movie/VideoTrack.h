// The class QTVideoTrack: a QTTrack to which a program appends pictures.
//
// An appended frame goes into the track's media at once. It enters the track, and so the movie, when the object is
// released or copies a segment, or when its next frame finds that something else has added to the media.
#pragma once

#include "movie/Track.h"

namespace qz::movie {

HostClassDefinition& VideoTrackClass();

OwnedObject NewVideoTrack(EditableMovie movie, int32_t width, int32_t height, int32_t timeScale);
OwnedObject VideoTrackAt(EditableMovie movie, int32_t index);

}  // namespace qz::movie
