/*
 * Draws host pictures into off-screen worlds, and turns QuickDraw pictures into host pictures.
 * Scoped locks hold a picture's description and a world's pixels while they are in use. DrawFrame
 * locks the destination and makes it the current world, DrawInCurrentWorld picks the drawing call
 * that suits the kind of picture, and the previous world and device are then restored.
 */
#include "movie/Drawing.h"

#include <utility>

namespace qz::movie {
namespace {

using host::HostPictureKind;

void DrawInCurrentWorld(HostObject* picture, qt::PixMapHandle destination, const qt::Rect& frame) {
    LockedPicture source(picture);
    if (qt::PicHandle drawing = source.AsQuickDrawPicture()) {
        qt::DrawPicture(drawing, &frame);
    } else if (source.World()) {
        LockedPixels pixels(source.World());
        qt::Rect bounds = source.Bounds();
        if (pixels.PixMap()) qt::CopyBits(pixels.PixMap(), destination, &bounds, &frame, qt::kDitherCopy, nullptr);
    }
}

}  // namespace

LockedPicture::LockedPicture(HostObject* picture) : picture_(picture) {
    host::lockPictureDescription(picture, &description_);
}

LockedPicture::~LockedPicture() {
    // The conversion goes while the bitmap that it was made from is still locked.
    converted_.reset();
    if (picture_) host::unlockPictureDescription(picture_);
}

qt::Rect LockedPicture::Bounds() const { return {0, 0, int16_t(description_.width), int16_t(description_.height)}; }

qt::GWorldPtr LockedPicture::World() const {
    bool isWorld = description_.kind == HostPictureKind::GraphicsWorld;
    return isWorld ? static_cast<qt::GWorldPtr>(description_.image) : nullptr;
}

qt::PicHandle LockedPicture::AsQuickDrawPicture() {
    if (description_.kind == HostPictureKind::QuickDrawPicture) return static_cast<qt::PicHandle>(description_.image);
    if (description_.kind == HostPictureKind::Bitmap) {
        // Each call converts a bitmap anew and frees the earlier conversion, so a handle from an
        // earlier call is then no longer valid.
        converted_.reset(qt::DIBToPicture(static_cast<qt::DIBHandle>(description_.image)));
    }
    return converted_.get();
}

// Emptying picture_ keeps the destructor from unlocking the description, and release passes the
// new reference on to the caller.
HostObject* LockedPicture::Keep() { return host::Retain(std::exchange(picture_, nullptr)).release(); }

LockedPixels::LockedPixels(qt::GWorldPtr world) : pixMap_(qt::GetGWorldPixMap(world)) {
    // Pixels that were locked already are used as they are, with mustUnlock_ left false.
    if (!pixMap_ || (qt::GetPixelsState(pixMap_) & qt::kPixelsLocked)) return;
    mustUnlock_ = qt::LockPixels(pixMap_);
    // A failed lock clears the pointer, so callers need to test only PixMap.
    if (!mustUnlock_) pixMap_ = nullptr;
}

LockedPixels::~LockedPixels() {
    if (mustUnlock_) qt::UnlockPixels(pixMap_);
}

bool DrawFrame(qt::GWorldPtr world, const qt::Rect& frame, HostObject* picture) {
    LockedPixels pixels(world);
    if (!pixels.PixMap()) return false;

    qt::GWorldPtr savedWorld = nullptr;
    qt::GDHandle savedDevice = nullptr;
    qt::GetGWorld(&savedWorld, &savedDevice);
    // EraseRect and DrawPicture take no destination and draw into the current world, so it must be
    // set before them.
    qt::SetGWorld(world, nullptr);
    qt::EraseRect(&frame);
    if (picture) DrawInCurrentWorld(picture, pixels.PixMap(), frame);
    qt::SetGWorld(savedWorld, savedDevice);
    return true;
}

// The bitmap has pixels of its own, so the picture goes before the host takes the bitmap over: a picture as large as
// the memory can hold once is then not held twice while the host makes its Picture.
OwnedObject ToHostPicture(qt::PicHandle picture) {
    qt::OwnedPicture owned(picture);
    qt::DIBHandle bitmap = picture ? qt::PictureToDIB(picture) : nullptr;
    owned.reset();
    return OwnedObject(bitmap ? host::ZOVABuildPictureFromDIB(bitmap, host::HostBoolean::True) : nullptr);
}

}  // namespace qz::movie
