// Copying a bitmap of the executable's resources onto a device context.
#pragma once

#include <cstdint>

namespace qz::platform {

struct DeviceContextRecord;
using DeviceContext = DeviceContextRecord*;

struct BitmapRecord;
using Bitmap = BitmapRecord*;

// Null when the executable has no bitmap of that number.
Bitmap LoadExecutableBitmap(uint16_t number);

// A bitmap that is selected into a context cannot be deleted.
void DeleteBitmap(Bitmap bitmap);

// A context that draws in whichever bitmap is selected into it. Null on failure.
DeviceContext CreateMemoryContext(DeviceContext compatibleWith);
void DeleteMemoryContext(DeviceContext context);

// Gives the bitmap that was selected before.
Bitmap SelectBitmap(DeviceContext memoryContext, Bitmap bitmap);

// Copies the source's top left corner into the rectangle, unscaled. What lies outside either side is left out.
void CopyPixels(DeviceContext destination, int left, int top, int width, int height, DeviceContext source);

}  // namespace qz::platform
