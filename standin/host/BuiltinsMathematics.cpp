// The built-in functions that deal in numbers alone: mathematics, bits, colours, chance and time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "standin/host/Builtins.h"

namespace qz::standin {
namespace {

constexpr int32_t kFullChannel = 255;

// The library's sqrt is reached through its wrapper and sets the x87 unit's precision around the root, twice the
// cost of the root itself in a program that computes distances. Inline, the root is one SSE2 instruction, which
// rounds as the library does, and the library is still called for a negative argument, whose error it reports.
double SquareRoot(double value) { return std::sqrt(value); }

constexpr std::pair<const char*, double (*)(double)> kFunctionsOfOne[] = {
    {"RuntimeAbs", std::fabs},    {"RuntimeACos", std::acos}, {"RuntimeASin", std::asin},   {"RuntimeATan", std::atan},
    {"RuntimeCeil", std::ceil},   {"RuntimeCos", std::cos},   {"RuntimeExp", std::exp},     {"RuntimeLog", std::log},
    {"RuntimeFloor", std::floor}, {"RuntimeSin", std::sin},   {"RuntimeRound", std::round}, {"RuntimeSqrt", SquareRoot},
    {"RuntimeTan", std::tan},
};

constexpr std::pair<const char*, double (*)(double, double)> kFunctionsOfTwo[] = {
    {"RuntimeATan2", std::atan2},
    {"RuntimeMax", std::fmax},
    {"RuntimeMin", std::fmin},
    {"RuntimePow", std::pow},
};

int32_t BitwiseAnd(int32_t a, int32_t b) { return a & b; }
int32_t BitwiseOr(int32_t a, int32_t b) { return a | b; }
int32_t BitwiseXor(int32_t a, int32_t b) { return a ^ b; }

// A Color is 0x00RRGGBB. A component outside its range counts as the nearer end.
int32_t RGB(int32_t red, int32_t green, int32_t blue) {
    auto channel = [](int32_t value) { return std::clamp(value, 0, kFullChannel); };
    return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

double Fraction(double value) { return std::fmin(std::fmax(value, 0), 1); }
int32_t Channel(double fraction) { return std::lround(Fraction(fraction) * kFullChannel); }

int32_t CMY(double cyan, double magenta, double yellow) {
    return RGB(Channel(1 - cyan), Channel(1 - magenta), Channel(1 - yellow));
}

// The hue circle has six sectors. A channel is at its full value within one sector of its own hue, and falls off
// across the next.
int32_t HSV(double hue, double saturation, double value) {
    constexpr double kSectors = 6;
    constexpr double kRedSector = 0, kGreenSector = 2, kBlueSector = 4;
    auto channelAt = [&](double ownSector) {
        double distance = std::fabs(std::remainder(Fraction(hue) * kSectors - ownSector, kSectors));
        return Channel(Fraction(value) * (1 - Fraction(saturation) * Fraction(distance - 1)));
    };
    return RGB(channelAt(kRedSector), channelAt(kGreenSector), channelAt(kBlueSector));
}

std::chrono::steady_clock::duration Uptime() { return std::chrono::steady_clock::now().time_since_epoch(); }

double Microseconds() { return std::chrono::duration<double, std::micro>(Uptime()).count(); }

int32_t Ticks() {
    using Sixtieths = std::chrono::duration<int64_t, std::ratio<1, 60>>;
    return static_cast<int32_t>(std::chrono::duration_cast<Sixtieths>(Uptime()).count());
}

double Rnd() {
    static std::mt19937 generator(std::chrono::system_clock::now().time_since_epoch().count());
    return std::uniform_real_distribution<double>()(generator);
}

}  // namespace

void ProvideMathematicsBuiltins(Host& host) {
    for (auto [name, function] : kFunctionsOfOne) host.Provide(name, function);
    for (auto [name, function] : kFunctionsOfTwo) host.Provide(name, function);
    host.Provide("BitwiseAnd", BitwiseAnd);
    host.Provide("BitwiseOr", BitwiseOr);
    host.Provide("BitwiseXor", BitwiseXor);
    host.Provide("RuntimeRGB", RGB);
    host.Provide("RuntimeCMY", CMY);
    host.Provide("RuntimeHSV", HSV);
    host.Provide("RuntimeMicroseconds", Microseconds);
    host.Provide("RuntimeTicks", Ticks);
    host.Provide("rnd", Rnd);
}

}  // namespace qz::standin
