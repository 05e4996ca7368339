/*
 * Keeps worlds, pictures and bitmaps in memory and draws between them with a single scaling
 * routine. A world is made together with a pixel map that points back to it, and Draw reaches the
 * destination's pixels through that map, which must be locked first. EraseRect and DrawPicture
 * draw in the current world, which SetGWorld chooses. A table finds worlds by the address of their
 * pixels, so making and disposing of a world must keep it in step.
 */
#include "standin/quicktime/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

namespace qz::movie::qt {
namespace {

// What a new world holds until it is drawn in.
constexpr Colour kUnpainted = 0xFF00FF;

// The live worlds by the address of their pixels, so that a world is found from its pixels without looking at every
// record ever made. A world's pixels never move, and one without pixels cannot be found by them.
using WorldsByPixels = std::unordered_map<const char*, GWorldPtr>;

// A null kind, which only the screen passes, is handed on to the pixel map as well.
GWorldPtr NewWorld(const Image& image, int16_t depth, const char* kind = "world") {
    GWorldPtr world = Make<WorldRecord>(kind);
    world->image = image;
    world->depth = depth;
    world->pixMap = Make<PixMapRecord>(kind ? "pixel map" : nullptr);
    world->pixMap->world = world;
    // Comes after the map is tied to its world, since the address is reached through that link.
    if (!image.pixels.empty()) State<WorldsByPixels>().emplace(GetPixBaseAddr(world->pixMap), world);
    return world;
}

// The screen is the world of every movie, too.
struct Ports {
    GWorldPtr screen = NewWorld({}, kFullDepth, nullptr);
    // Must be declared after the screen, as members are initialised in order and this one copies
    // it.
    GWorldPtr current = screen;
};

void Draw(const Image& image, const Rect& from, PixMapHandle destination, const Rect& to) {
    DrawScaled(image, from, destination->Pixels(), to, destination->world->depth);
}

void DrawInCurrentWorld(const Image& image, const Rect& to) {
    Draw(image, BoundsOf(image), State<Ports>().current->pixMap, to);
}

DIBHandle NewBitmap(Image image) {
    DIBHandle bitmap = Make<BitmapRecord>("bitmap");
    bitmap->image = std::move(image);
    return bitmap;
}

}  // namespace

Image& PixMapRecord::Pixels() const {
    Expect(locked, "pixels that are not locked");
    return world->image;
}

// The block is asked for once without the risk of an exception, since a sanitizer ends the process when an allocation
// that may throw cannot be made. Nothing runs between the two, so the second is made too.
void RequireRoomForPixels(int width, int height) {
    Require(width >= 0 && height >= 0, Error::BadValue);
    // Widened before multiplying, since 65536 by 65536 pixels would already pass 32 bits.
    int64_t bytes = int64_t{width} * height * sizeof(Colour);
    Require(bytes <= PTRDIFF_MAX, Error::OutOfMemory);
    void* block = ::operator new(size_t(bytes), std::nothrow);
    Require(block, Error::OutOfMemory);
    ::operator delete(block);
}

Image NewImageOfSize(int width, int height, Colour colour) {
    // Asked before the image is built, so that a size too large ends in Error::OutOfMemory and not
    // in a failed allocation inside Image.
    RequireRoomForPixels(width, height);
    return Image(width, height, colour);
}

Image CopyOf(const Image& image) {
    RequireRoomForPixels(image.width, image.height);
    return image;
}

Rect BoundsOf(const Image& image) { return {0, 0, int16_t(image.width), int16_t(image.height)}; }

uint32_t Pack(Colour colour, int16_t depth) {
    if (depth != kPackedDepth) return colour;
    // Keeps the top five bits of each component, side by side: 0xFF8040 becomes 0x7E08. Other
    // depths keep the colour whole.
    return (colour >> 9 & 0x7C00) | (colour >> 6 & 0x3E0) | (colour >> 3 & 0x1F);
}

// The top bits of each component are repeated below it, so that white stays white.
Colour Unpack(uint32_t packed, int16_t depth) {
    if (depth != kPackedDepth) return packed;
    Colour colour = (packed & 0x7C00) << 9 | (packed & 0x3E0) << 6 | (packed & 0x1F) << 3;
    // The shift by 5 brings each component's top three bits down to its empty low three, and the
    // mask drops what spills into the next one. 0x7E08 first gives 0xF88040 and then 0xFF8442.
    return colour | (colour >> 5 & 0x070707);
}

void DrawScaled(const Image& source, const Rect& from, Image& destination, const Rect& to, int16_t depth) {
    // The source rectangle must lie within its image, while the destination's may hang over the
    // edges and is clipped by the loops.
    Expect(from.left >= 0 && from.top >= 0 && from.right <= source.width && from.bottom <= source.height,
           "a rectangle outside its image");
    // An empty source rectangle has no pixel to take; one at the right edge would read past the
    // row.
    if (from.left >= from.right || from.top >= from.bottom) return;
    for (int y = std::max<int>(to.top, 0); y < std::min<int>(to.bottom, destination.height); ++y) {
        for (int x = std::max<int>(to.left, 0); x < std::min<int>(to.right, destination.width); ++x) {
            // Offsets count from the unclipped corner of `to`, so clipping does not shift the
            // picture. A source 2 wide drawn 4 wide takes columns 0, 0, 1, 1. The divisors are
            // above 0 whenever the loops run.
            Colour colour = source.At(from.left + (x - to.left) * (from.right - from.left) / (to.right - to.left),
                                      from.top + (y - to.top) * (from.bottom - from.top) / (to.bottom - to.top));
            // The round trip leaves in the image only colours that the destination's depth can
            // hold.
            destination.At(x, y) = Unpack(Pack(colour, depth), depth);
        }
    }
}

PicHandle NewPicture(Image image) {
    PicHandle picture = Make<PictureRecord>("picture");
    picture->image = std::move(image);
    return picture;
}

// Each kind gets its own copy of the image. The caller owns the result and gives it back through
// DisposeImage, which finds out the kind by itself.
void* NewImage(host::HostPictureKind kind, const Image& image) {
    switch (kind) {
    case host::HostPictureKind::QuickDrawPicture: return NewPicture(image);
    case host::HostPictureKind::GraphicsWorld: return NewWorld(image, kFullDepth);
    default: return NewBitmap(image);
    }
}

GWorldPtr WorldWithPixels(const char* address) {
    auto found = State<WorldsByPixels>().find(address);
    return found == State<WorldsByPixels>().end() ? nullptr : found->second;
}

void DisposeImage(void* image) {
    // A world also has a pixel map and an entry in the table, so it cannot be disposed of as a
    // lone record.
    auto* world = dynamic_cast<GWorldPtr>(&Use<ImageResource>(image));
    world ? DisposeGWorld(world) : Dispose(image);
}

// Adds an entry only for something still held, so a map that was empty stays empty when every lock
// is released and the screen is current again.
void CountGraphicsLocks(std::map<std::string, int>& counts) {
    if (State<Ports>().current != State<Ports>().screen) ++counts["current world"];
    for (PixMapHandle pixMap : State<Registry>().All<PixMapRecord>()) {
        if (pixMap->locked) ++counts["pixel lock"];
    }
}

OSErr NewGWorld(GWorldPtr* result, int16_t depth, const Rect* bounds, Nil, Nil, int32_t) {
    // A world must have an area, though NewImageOfSize would accept a width or height of 0.
    Require(depth > 0 && bounds->right > bounds->left && bounds->bottom > bounds->top, Error::BadValue);
    *result = NewWorld(NewImageOfSize(bounds->right - bounds->left, bounds->bottom - bounds->top, kUnpainted), depth);
    return OSErr::None;
}

OSErr QTNewGWorld(GWorldPtr* result, OSType pixelFormat, const Rect* bounds, Nil, Nil, int32_t flags) {
    Require(pixelFormat == k24BitPixels, Error::BadValue);
    return NewGWorld(result, kFullDepth, bounds, nullptr, nullptr, flags);
}

void DisposeGWorld(GWorldPtr world) {
    // The ports would be left pointing at a world that is gone, so the caller sets another one
    // first.
    Expect(world != State<Ports>().current, "the current world");
    // Read before the disposals, as it is reached through both records.
    const char* pixels = GetPixBaseAddr(world->pixMap);
    Dispose(world->pixMap);
    Dispose(world);
    // NewWorld's emplace does not replace an entry, so one left here would hide a later world
    // whose pixels get the same address.
    State<WorldsByPixels>().erase(pixels);
}

void GetGWorld(GWorldPtr* world, GDHandle* device) {
    *world = State<Ports>().current;
    *device = nullptr;
}

void SetGWorld(GWorldPtr world, GDHandle) { State<Ports>().current = world; }
GDHandle GetGWorldDevice(GWorldPtr) { return nullptr; }
PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world->pixMap; }
char* GetPixBaseAddr(PixMapHandle pixMap) { return reinterpret_cast<char*>(pixMap->world->image.pixels.data()); }
int32_t GetPixelsState(PixMapHandle pixMap) { return pixMap->locked ? kPixelsLocked : 0; }
// The lock is a flag and not a count: one UnlockPixels undoes any number of these. The
// assignment's value is returned, so the answer is always true.
bool LockPixels(PixMapHandle pixMap) { return pixMap->locked = true; }
void UnlockPixels(PixMapHandle pixMap) { pixMap->locked = false; }

// Every point of the rectangle maps to the single white pixel, so scaling does the filling.
void EraseRect(const Rect* rect) { DrawInCurrentWorld(Image(1, 1, standin::kWhite), *rect); }
void DrawPicture(PicHandle picture, const Rect* rect) { DrawInCurrentWorld(Use<PictureRecord>(picture).image, *rect); }

void CopyBits(PixMapHandle source, PixMapHandle destination, const Rect* from, const Rect* to, int16_t, Nil) {
    // Both maps must be locked, the source's here and the destination's in Draw.
    Draw(source->Pixels(), *from, destination, *to);
}

void KillPicture(PicHandle picture) { Dispose(&Use<PictureRecord>(picture)); }
// The new image is a copy, so the original stays the caller's to dispose of, as it does in
// DIBToPicture.
DIBHandle PictureToDIB(PicHandle picture) { return NewBitmap(CopyOf(picture->image)); }
PicHandle DIBToPicture(DIBHandle bitmap) { return NewPicture(CopyOf(Use<BitmapRecord>(bitmap).image)); }

}  // namespace qz::movie::qt
