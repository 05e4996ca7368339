// Conversion between the system's code pages and UTF-16.
//
// UTF-16 text is passed as its little-endian bytes, because strings keep it at an odd address.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qz::platform {

using CodePage = uint32_t;

constexpr CodePage kShiftJISCodePage = 932;
constexpr CodePage kUTF16CodePage = 1200;
constexpr CodePage kLatin1CodePage = 1252;
constexpr CodePage kUTF8CodePage = 65001;

bool IsCodePageInstalled(CodePage codePage);

// Both conversions give the number of bytes that they wrote, or 0 on failure. With an empty `out` they only count.
// What cannot be read or written becomes a substitute character.
int ConvertToUTF16(CodePage from, std::string_view text, std::span<char> out);
int ConvertFromUTF16(CodePage to, std::string_view utf16, std::span<char> out);

}  // namespace qz::platform
