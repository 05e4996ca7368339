#include "platform/CodePages.h"

#include <windows.h>

namespace qz::platform {

constexpr int kUnitSize = sizeof(WCHAR);

bool IsCodePageInstalled(CodePage codePage) { return IsValidCodePage(codePage); }

int ConvertToUTF16(CodePage from, std::string_view text, std::span<char> out) {
    auto* units = reinterpret_cast<WCHAR*>(out.data());
    return kUnitSize * MultiByteToWideChar(from, 0, text.data(), text.size(), units, out.size() / kUnitSize);
}

int ConvertFromUTF16(CodePage to, std::string_view utf16, std::span<char> out) {
    const auto* units = reinterpret_cast<const WCHAR*>(utf16.data());
    return WideCharToMultiByte(to, 0, units, utf16.size() / kUnitSize, out.data(), out.size(), nullptr, nullptr);
}

}  // namespace qz::platform
