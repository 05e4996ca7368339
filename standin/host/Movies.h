// The host classes Movie, MoviePlayer and FolderItem, and pictures whose images are QuickTime's.
//
// The host never disposes of a movie or a controller. They stay with whoever attached them.
#pragma once

#include "standin/host/Value.h"
#include "standin/quicktime/QuickTime.h"

namespace qz::standin {

// A plug-in's subclass finds the counter as the word in front of its own data.
struct MovieData {
    qt::Movie movie = nullptr;
    int32_t editCount = 0;
};

static_assert(offsetof(MovieData, editCount) + sizeof(int32_t) == sizeof(MovieData));

struct MoviePlayerData {
    qt::MovieController controller = nullptr;
};

Object NewFolderItem(std::string_view path);

// Both need the stand-in QuickTime to be loaded.
Object NewPicture(host::HostPictureKind kind, const Image& image);
Image ImageOf(const Object& picture);

}  // namespace qz::standin
