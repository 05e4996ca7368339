/*
 * Converts times by way of doubles, four-character codes byte by byte, and folder items by way of
 * their path. Seconds become time units through TruncateToInt32, so a product that is too large
 * stops at the limit of the type.
 */
#include "movie/Conversions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qz::movie {
namespace {

std::array<char, 4> CharactersOf(qt::OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

}  // namespace

int32_t TruncateToInt32(double value) {
    // Not-a-number is caught first, because clamp lets it through and the cast would then be
    // undefined. 2.9 gives 2, -2.9 gives -2, and 1e10 gives 2147483647.
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

qt::TimeValue ToTimeValue(double seconds, qt::Movie movie) {
    // At a scale of 600, 1.5 seconds give 900.
    return TruncateToInt32(seconds * qt::GetMovieTimeScale(movie));
}

double ToSeconds(double time, qt::TimeScale scale) { return scale == 0 ? 0.0 : time / scale; }

double ToSeconds(qt::TimeValue time, qt::Movie movie) { return ToSeconds(time, qt::GetMovieTimeScale(movie)); }

qt::TimeRecord MakeTimeRecord(qt::TimeValue time, qt::Movie movie) {
    return {qt::Widen(time), qt::GetMovieTimeScale(movie), qt::GetMovieTimeBase(movie)};
}

qt::OSType FourCharCodeFromString(const HostString* text) {
    char characters[] = "    ";
    // At most four bytes are overwritten, so "ab" keeps two of the spaces.
    HostString::View(text).copy(characters, sizeof(qt::OSType));
    return qt::Code(characters);
}

OwnedString StringFromFourCharCode(qt::OSType code) {
    auto characters = CharactersOf(code);
    return host::BuildString({characters.begin(), characters.end()});
}

OwnedString StringFromTerminatedCode(qt::OSType code) {
    auto characters = CharactersOf(code);
    // Without a NUL the search ends at the end, and all four characters are kept.
    return host::BuildString({characters.begin(), std::ranges::find(characters, '\0')});
}

std::optional<qt::FSSpec> FileSpecOf(HostObject* folderItem) {
    OwnedString path(folderItem ? host::ZOVApathFromFolderItem(folderItem) : nullptr);
    const char* text = path ? host::StringGetCString(path.get()) : nullptr;
    qt::FSSpec spec{};
    if (!text || !*text || Failed(qt::NativePathNameToFSSpec(text, &spec, 0))) return std::nullopt;
    return spec;
}

}  // namespace qz::movie
