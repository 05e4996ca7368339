#include "standin/host/Canvas.h"

#include <windows.h>

#include <algorithm>

namespace qz::standin {

// A negative height puts the top row first.
platform::Bitmap Canvas::NewBlankBitmap() {
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kWidth;
    format.bmiHeader.biHeight = -kHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;

    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap) std::fill_n(static_cast<uint32_t*>(pixels), kWidth * kHeight, kBlank);
    return reinterpret_cast<platform::Bitmap>(bitmap);
}

uint32_t Canvas::Pixel(int x, int y) const {
    COLORREF colour = GetPixel(reinterpret_cast<HDC>(context_), x, y);
    return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

// Wine's GetGuiResources always answers 0, but there the low word of a handle is enough to name its object.
int Canvas::CountGraphicsObjects() {
    if (int count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;

    int count = 0;
    for (uintptr_t index = 1; index <= UINT16_MAX; ++index) {
        DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
        count += type == OBJ_BITMAP || type == OBJ_MEMDC;
    }
    return count;
}

}  // namespace qz::standin
