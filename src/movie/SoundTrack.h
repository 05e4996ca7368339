// The class QTSoundTrack: a QTTrack with the settings and the format of its sound.
#pragma once

#include "movie/Track.h"

namespace qz::movie {

HostClassDefinition& SoundTrackClass();

OwnedObject NewSoundTrack(EditableMovie movie);
OwnedObject SoundTrackAt(EditableMovie movie, int32_t index);

}  // namespace qz::movie
