// Our stand-ins for the toolbar bitmaps of the host executable. A program has them when it links standin_bitmaps.
//
// They are larger than a control, and each pixel's colour tells which bitmap it came from and where in it, so that a
// wrong choice, offset, scale or clip shows. CMakeLists.txt makes the Windows resources by the same rule.
#pragma once

#include <cstdint>

namespace qz::standin {

constexpr int kFirstPattern = 304;
constexpr int kLastPattern = 307;
constexpr int kPatternSize = 40;

constexpr uint32_t PatternPixel(int number, int x, int y) { return (number - kFirstPattern + 1) << 20 | x << 8 | y; }

}  // namespace qz::standin
