#include "platform/Graphics.h"

#include <windows.h>

namespace qz::platform {
namespace {

HDC Native(DeviceContext context) { return reinterpret_cast<HDC>(context); }

}  // namespace

Bitmap LoadExecutableBitmap(uint16_t number) {
    return reinterpret_cast<Bitmap>(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(number)));
}

void DeleteBitmap(Bitmap bitmap) { DeleteObject(bitmap); }

DeviceContext CreateMemoryContext(DeviceContext compatibleWith) {
    return reinterpret_cast<DeviceContext>(CreateCompatibleDC(Native(compatibleWith)));
}

void DeleteMemoryContext(DeviceContext context) { DeleteDC(Native(context)); }

Bitmap SelectBitmap(DeviceContext memoryContext, Bitmap bitmap) {
    return static_cast<Bitmap>(SelectObject(Native(memoryContext), bitmap));
}

void CopyPixels(DeviceContext destination, int left, int top, int width, int height, DeviceContext source) {
    // BitBlt would take a negative size for a rectangle on the other side of the corner.
    if (width <= 0 || height <= 0) return;
    BitBlt(Native(destination), left, top, width, height, Native(source), 0, 0, SRCCOPY);
}

}  // namespace qz::platform
