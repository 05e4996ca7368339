#include "platform/Graphics.h"

#include <algorithm>
#include <utility>

#include "platform/linux/GraphicsStandIn.h"

namespace qz::platform {

struct BitmapRecord {
    standin::Pixels pixels;
    bool isSelected = false;
};

// As on Windows, a new context comes with a bitmap that holds nothing of use.
struct DeviceContextRecord {
    BitmapRecord initial;
    Bitmap selected = &initial;
};

namespace {

constinit standin::BitmapResources bitmapResources = nullptr;
constinit int objectCount = 0;

}  // namespace

void standin::SetBitmapResources(BitmapResources resources) { bitmapResources = resources; }

Bitmap standin::CreateBitmap(Pixels pixels) {
    ++objectCount;
    return new BitmapRecord{std::move(pixels)};
}

const standin::Pixels& standin::PixelsOf(Bitmap bitmap) { return bitmap->pixels; }

int standin::CountGraphicsObjects() { return objectCount; }

Bitmap LoadExecutableBitmap(uint16_t number) {
    std::optional<standin::Pixels> pixels = bitmapResources ? bitmapResources(number) : std::nullopt;
    return pixels ? standin::CreateBitmap(std::move(*pixels)) : nullptr;
}

void DeleteBitmap(Bitmap bitmap) {
    if (bitmap->isSelected) return;
    --objectCount;
    delete bitmap;
}

DeviceContext CreateMemoryContext(DeviceContext) {
    ++objectCount;
    return new DeviceContextRecord;
}

void DeleteMemoryContext(DeviceContext context) {
    context->selected->isSelected = false;
    --objectCount;
    delete context;
}

Bitmap SelectBitmap(DeviceContext memoryContext, Bitmap bitmap) {
    memoryContext->selected->isSelected = false;
    bitmap->isSelected = true;
    return std::exchange(memoryContext->selected, bitmap);
}

void CopyPixels(DeviceContext destination, int left, int top, int width, int height, DeviceContext source) {
    if (!destination || !source) return;
    const standin::Pixels& from = source->selected->pixels;
    standin::Pixels& to = destination->selected->pixels;

    int columns = std::min({width, from.width, to.width - left});
    int rows = std::min({height, from.height, to.height - top});
    for (int y = std::max(0, -top); y < rows; ++y) {
        for (int x = std::max(0, -left); x < columns; ++x) {
            to.colours[(top + y) * to.width + left + x] = from.colours[y * from.width + x];
        }
    }
}

}  // namespace qz::platform
