// A bitmap in memory with a device context to draw in it: real GDI on Windows, the platform's stand-in on Linux.
#pragma once

#include "platform/Graphics.h"

namespace qz::standin {

class Canvas {
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 80;
    static constexpr uint32_t kBlank = 0xFFFFFF;

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    platform::DeviceContext Context() const { return context_; }

    // 0x00RRGGBB
    uint32_t Pixel(int x, int y) const;

    // The bitmaps and memory contexts of the whole process.
    static int CountGraphicsObjects();

private:
    static platform::Bitmap NewBlankBitmap();

    platform::Bitmap bitmap_;
    platform::DeviceContext context_;
    platform::Bitmap initialBitmap_;
};

}  // namespace qz::standin
