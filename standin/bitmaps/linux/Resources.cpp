#include "platform/linux/GraphicsStandIn.h"
#include "standin/bitmaps/Patterns.h"

namespace qz::standin {
namespace {

std::optional<platform::standin::Pixels> LoadPattern(uint16_t number) {
    if (number < kFirstPattern || number > kLastPattern) return std::nullopt;

    platform::standin::Pixels pixels = {kPatternSize, kPatternSize, {}};
    for (int y = 0; y < kPatternSize; ++y) {
        for (int x = 0; x < kPatternSize; ++x) pixels.colours.push_back(PatternPixel(number, x, y));
    }
    return pixels;
}

// Like resources, they are there as soon as the program is.
[[gnu::constructor]] void InstallPatterns() { platform::standin::SetBitmapResources(LoadPattern); }

}  // namespace
}  // namespace qz::standin
