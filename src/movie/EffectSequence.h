// The class QTEffectSequence: an effect between two pictures, cut into frames.
//
// QuickTime runs an effect as a decompression sequence whose data is the effect's description. Frame n shows it at
// n / frames of its course, and is rendered when Image is read.
#pragma once

#include "movie/Members.h"

namespace qz::movie {

HostClassDefinition& EffectSequenceClass();

}  // namespace qz::movie
