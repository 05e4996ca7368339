// The host class Picture. The image is its maker's: the host only hands out the description, and counts the locks.
#pragma once

#include "standin/host/Value.h"

namespace qz::standin {

struct PictureData {
    host::HostPictureDescription description;
    int locks = 0;
    std::function<void()> disposeImage;

    ~PictureData();
};

// `disposeImage` is called when the picture dies.
Object NewPicture(const host::HostPictureDescription& description, std::function<void()> disposeImage = nullptr);

}  // namespace qz::standin
