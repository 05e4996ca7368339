/*
 * Makes Picture objects around a description and lends that description to plug-ins between a lock
 * and an unlock. Each lock is counted in the picture and in the host's sum, and the two must
 * change together. A picture that dies locked leaves the sum as it is, so the missing unlock still
 * shows there.
 */
#include "standin/host/Pictures.h"

#include "core/Assertion.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr char kUnit[] = "host picture";

void LockDescription(HostObject* picture, host::HostPictureDescription* description) {
    auto* data = DataOf<PictureData>(picture);
    // Without a picture nothing is counted, and the caller's description stays as it was.
    if (!data) return;
    ++data->locks;
    Host::Current().CountPictureLock(+1);
    *description = data->description;
}

void UnlockDescription(HostObject* picture) {
    auto* data = DataOf<PictureData>(picture);
    // An unlock too many is reported and changes neither count, so neither drops below zero.
    if (!data || !Verify(data->locks > 0, kUnit)) return;
    --data->locks;
    Host::Current().CountPictureLock(-1);
}

}  // namespace

PictureData::~PictureData() {
    // A picture made without a callback leaves its image alone.
    if (disposeImage) disposeImage();
}

Object NewPicture(const host::HostPictureDescription& description, std::function<void()> disposeImage) {
    Object picture = Host::Current().New("Picture");
    auto& data = picture.Data<PictureData>();
    data.description = description;
    data.disposeImage = std::move(disposeImage);
    return picture;
}

void ProvidePictures(Host& host) {
    host.DefineClass<PictureData>("Picture");
    host.Provide("lockPictureDescription", LockDescription);
    host.Provide("unlockPictureDescription", UnlockDescription);
}

}  // namespace qz::standin
