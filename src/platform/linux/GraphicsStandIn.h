// The host's side of the Linux stand-in for graphics: a bitmap is a buffer of pixels, and the executable's resources
// are a function. The plug-ins never include this header.
#pragma once

#include <optional>
#include <vector>

#include "platform/Graphics.h"

namespace qz::platform::standin {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colours;  // 0x00RRGGBB, row by row from the top
};

// Until they are set, the executable has no bitmaps.
using BitmapResources = std::optional<Pixels> (*)(uint16_t number);
void SetBitmapResources(BitmapResources resources);

Bitmap CreateBitmap(Pixels pixels);
const Pixels& PixelsOf(Bitmap bitmap);

// The bitmaps and contexts that have not been deleted.
int CountGraphicsObjects();

}  // namespace qz::platform::standin
