// The class QTTrack: one track of an EditableMovie, which it keeps alive.
//
// The track itself may go at any time, through this object, through another one or by an undo. So it is reached only
// through Track::Of, which looks for it in the movie first.
#pragma once

#include "movie/EditableMovie.h"

namespace qz::movie {

// An instance whose track is still in its movie.
struct Track {
    static std::optional<Track> Of(HostObject* object);

    HostObject* object;
    qt::Track track;
    EditableMovie owner;
};

// One whose track has a media as well. Only a track that was left half made has none.
struct TrackWithMedia : Track {
    static std::optional<TrackWithMedia> Of(HostObject* object);

    qt::Media media;
};

HostClassDefinition& TrackClass();

// An instance of QTTrack or of a subclass. Nil for no track, and when the host cannot make one.
OwnedObject NewTrackObject(const HostClassDefinition& itsClass, EditableMovie owner, qt::Track track);

// Tracks are counted from 1.
OwnedObject TrackAt(EditableMovie movie, int32_t index);

// Null when the track at the index has another type of media.
qt::Track FindTrack(EditableMovie movie, int32_t index, qt::OSType mediaType);

}  // namespace qz::movie
