// Graphics worlds, QuickDraw pictures and bitmaps. All three keep a whole word for each pixel, and a 16-bit world
// rounds what is drawn into it.
#pragma once

#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

using standin::Colour;
using standin::Image;

constexpr int16_t kPackedDepth = 16;  // five bits each of red, green and blue
constexpr int16_t kFullDepth = 24;
constexpr size_t kColourSize = kFullDepth / 8;

struct ImageResource : Resource {
    size_t BytesHeld() const override { return image.pixels.size() * sizeof(Colour); }

    Image image;
};

struct PictureRecord : ImageResource {};
struct BitmapRecord : ImageResource {};

struct WorldRecord : ImageResource {
    int16_t depth = 0;
    PixMapHandle pixMap = nullptr;
};

struct PixMapRecord : Resource {
    // The pixels may be touched only while they are locked.
    Image& Pixels() const;

    GWorldPtr world = nullptr;
    bool locked = false;
};

// Throws Error::BadValue for a negative size, and Error::OutOfMemory for one whose pixels memory cannot hold.
Image NewImageOfSize(int width, int height, Colour colour);
Image CopyOf(const Image& image);

Rect BoundsOf(const Image& image);

// Takes the nearest pixel, and clips to the destination.
void DrawScaled(const Image& source, const Rect& from, Image& destination, const Rect& to, int16_t depth = kFullDepth);

// A colour as it is stored at this depth, and back. Only kPackedDepth changes it.
uint32_t Pack(Colour colour, int16_t depth);
Colour Unpack(uint32_t packed, int16_t depth);

PicHandle NewPicture(Image image);
void* NewImage(host::HostPictureKind kind, const Image& image);
void DisposeImage(void* image);

// The live world whose pixels begin at this address, or null.
GWorldPtr WorldWithPixels(const char* address);

// Adds locked pixels, and a world that was made current and never put back.
void CountGraphicsLocks(std::map<std::string, int>& counts);

}  // namespace qz::movie::qt
