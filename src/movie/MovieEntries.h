// The host entries that only the movie plug-in uses.
#pragma once

#include "hostapi/HostEntries.h"
#include "movie/quicktime/Records.h"

namespace qz::host {

// Not zero when the host's movie support is ready.
QZ_HOST_ENTRY(ZOVAenterMovies, int32_t());

// As with other results, the caller gets a reference to the path.
QZ_HOST_ENTRY(ZOVApathFromFolderItem, HostString*(HostObject* folderItem));
QZ_HOST_ENTRY(StringGetCString, const char*(HostString*));

QZ_HOST_ENTRY(getMovieMovie, movie::qt::Movie(HostObject* movie));
QZ_HOST_ENTRY(ZOVASetMovieMovie, void(HostObject* movie, movie::qt::Movie));
QZ_HOST_ENTRY(getMoviePlayerController, movie::qt::MovieController(HostObject* player));

QZ_HOST_ENTRY(ZOVABuildPictureFromGWorld, HostObject*(movie::qt::GWorldPtr, HostBoolean takeOver));
QZ_HOST_ENTRY(ZOVABuildPictureFromDIB, HostObject*(movie::qt::DIBHandle, HostBoolean takeOver));

}  // namespace qz::host
