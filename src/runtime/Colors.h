// The components of a Color, which is 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace qz::runtime {

// From 0 to 255.
int32_t readColorRed(uint32_t color);
int32_t readColorGreen(uint32_t color);
int32_t readColorBlue(uint32_t color);

// From 0 to 1. The hue runs from red through green and blue, and is 0 for a grey.
double readColorHue(uint32_t color);
double readColorSaturation(uint32_t color);
double readColorValue(uint32_t color);

// From 0 to 1.
double readColorCyan(uint32_t color);
double readColorMagenta(uint32_t color);
double readColorYellow(uint32_t color);

}  // namespace qz::runtime
