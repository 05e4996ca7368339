// Drawing the host's pictures into QuickTime's off-screen worlds, and the locks that this takes.
#pragma once

#include "movie/Members.h"
#include "movie/quicktime/Routines.h"

namespace qz::movie {

// The description of a picture, good for the life of this object.
class LockedPicture {
public:
    explicit LockedPicture(HostObject* picture);
    ~LockedPicture();
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    qt::Rect Bounds() const;

    // Null unless the picture is a graphics world.
    qt::GWorldPtr World() const;

    // The picture itself if it is a QuickDraw picture, or a conversion, which lasts as long as this object, if it is a
    // bitmap. Null for the other kinds, and when the conversion fails.
    qt::PicHandle AsQuickDrawPicture();

    // Leaves the description locked and gives a reference to the picture. The caller must undo both.
    [[nodiscard]] HostObject* Keep();

private:
    HostObject* picture_;
    host::HostPictureDescription description_;
    qt::OwnedPicture converted_;
};

// Keeps the pixels of a world in place. If somebody else has locked them, they stay locked afterwards.
class LockedPixels {
public:
    explicit LockedPixels(qt::GWorldPtr world);
    ~LockedPixels();
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    // Null when the pixels cannot be had.
    qt::PixMapHandle PixMap() const { return pixMap_; }

private:
    qt::PixMapHandle pixMap_;
    bool mustUnlock_ = false;
};

// Erases the frame and draws the picture scaled to fill it. Nil, or a picture of a kind that we do not know, leaves the
// frame erased. False when the world's pixels cannot be had.
bool DrawFrame(qt::GWorldPtr world, const qt::Rect& frame, HostObject* picture);

// Kills the QuickDraw picture. Nil for none.
OwnedObject ToHostPicture(qt::PicHandle picture);

}  // namespace qz::movie
