// The class QTUserData: the items of bytes and text that a movie carries, by four-character type and index from 1.
#pragma once

#include "movie/EditableMovie.h"

namespace qz::movie {

HostClassDefinition& UserDataClass();

OwnedObject UserDataOf(EditableMovie movie);

}  // namespace qz::movie
