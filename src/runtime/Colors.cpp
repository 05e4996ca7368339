#include "runtime/Colors.h"

#include <algorithm>

namespace qz::runtime {
namespace {

constexpr double kFullChannel = 255;

// The colour wheel, in steps from a primary to the secondary next to it.
constexpr int kGreenHue = 2;
constexpr int kBlueHue = 4;
constexpr int kFullTurn = 6;

struct Channels {
    explicit Channels(uint32_t color) : red(color >> 16), green(color >> 8), blue(color) {}

    int Brightest() const { return std::max({red, green, blue}); }
    double Spread() const { return Brightest() - std::min({red, green, blue}); }

    uint8_t red, green, blue;
};

double HueInSteps(Channels c) {
    if (c.Spread() == 0) return 0;
    if (c.Brightest() == c.green) return kGreenHue + (c.blue - c.red) / c.Spread();
    if (c.Brightest() == c.blue) return kBlueHue + (c.red - c.green) / c.Spread();
    return (c.green < c.blue ? kFullTurn : 0) + (c.green - c.blue) / c.Spread();
}

}  // namespace

int32_t readColorRed(uint32_t color) { return Channels(color).red; }
int32_t readColorGreen(uint32_t color) { return Channels(color).green; }
int32_t readColorBlue(uint32_t color) { return Channels(color).blue; }

double readColorHue(uint32_t color) { return HueInSteps(Channels(color)) / kFullTurn; }

double readColorSaturation(uint32_t color) {
    Channels channels(color);
    return channels.Brightest() == 0 ? 0 : channels.Spread() / channels.Brightest();
}

double readColorValue(uint32_t color) { return Channels(color).Brightest() / kFullChannel; }

double readColorCyan(uint32_t color) { return 1 - readColorRed(color) / kFullChannel; }
double readColorMagenta(uint32_t color) { return 1 - readColorGreen(color) / kFullChannel; }
double readColorYellow(uint32_t color) { return 1 - readColorBlue(color) / kFullChannel; }

}  // namespace qz::runtime
