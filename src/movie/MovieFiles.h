// An EditableMovie and its file: the two methods of FolderItem that make one, saving it, and closing it.
#pragma once

#include "movie/EditableMovie.h"

namespace qz::movie {

host::HostClassExtensionDefinition& FolderItemExtension();

bool CommitChanges(EditableMovie self);

// Writes a self-contained copy. A file has no resource fork on Windows, so that choice is ignored.
void Flatten(HostObject* self, HostObject* destination, bool resourceFork, bool fastStart, bool showProgress);

// The destructor of EditableMovie.
void CloseMovie(HostObject* object);

}  // namespace qz::movie
