#include "standin/host/Canvas.h"

#include "platform/linux/GraphicsStandIn.h"

namespace qz::standin {

platform::Bitmap Canvas::NewBlankBitmap() {
    return platform::standin::CreateBitmap({kWidth, kHeight, std::vector<uint32_t>(kWidth * kHeight, kBlank)});
}

uint32_t Canvas::Pixel(int x, int y) const { return platform::standin::PixelsOf(bitmap_).colours.at(y * kWidth + x); }

int Canvas::CountGraphicsObjects() { return platform::standin::CountGraphicsObjects(); }

}  // namespace qz::standin
