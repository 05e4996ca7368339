// The class QT3DAudio, a plain value that holds a track's spatial sound settings, and the methods of QTSoundTrack that
// take and give one.
#pragma once

#include "movie/Track.h"

namespace qz::movie {

HostClassDefinition& Audio3DClass();

void Set3D(Track self, HostObject* audio);

// Nil when the track has no such settings.
OwnedObject Get3D(Track self);

}  // namespace qz::movie
