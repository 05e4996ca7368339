/*
 * Compares text byte by byte, or by UTF-16 unit, after folding each to upper case, and lets length
 * decide when the common part is equal. The Mac OS Roman comparisons share a table built at
 * compile time; the others fold only a to z.
 */
#include "core/CaseFolding.h"

#include <algorithm>

#include "core/FoldedComparison.h"

namespace qz {
namespace {

constexpr std::array<uint8_t, 256> MakeCaseFoldTable() {
    constexpr uint8_t kAccented[][2] = {
        {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83},
        {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84},
        {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
        {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9}, {0xF5, 'I'},
    };
    std::array<uint8_t, 256> table{};
    // FoldASCII leaves bytes from 0x80 up as they are, so the accented pairs are laid over the
    // result afterwards.
    for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = FoldASCII(byte);
    for (auto [lower, upper] : kAccented) table[lower] = upper;
    return table;
}

using folding::Order;

}  // namespace

constinit const std::array<uint8_t, 256> CaseFoldTable = MakeCaseFoldTable();

int CompareBytesIgnoringCase(std::string_view a, std::string_view b) {
    return CompareFoldedBytes<Folding::MacRoman>(a, b);
}

int CompareCStringsIgnoringCase(const char* a, const char* b) {
    // Must come before the conversion to string_view, which may not be given null. Two nulls are
    // equal, and null sorts before even an empty string.
    if (!a || !b) return Order(a != nullptr, b != nullptr);
    return CompareBytesIgnoringCase(a, b);
}

int CompareIgnoringASCIICase(std::string_view a, std::string_view b) {
    return CompareFoldedBytes<Folding::ASCII>(a, b);
}

int CompareUTF16IgnoringASCIICase(std::string_view a, std::string_view b) {
    constexpr size_t kUnit = 2;
    // The casts keep a signed char from spreading its sign over the other byte. Folding whole
    // units leaves 0x6100 alone, where folding by byte would make it 0x4100.
    auto fold = [](const char* p) { return FoldASCII(uint8_t(p[0]) | uint8_t(p[1]) << 8); };
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i + kUnit <= common; i += kUnit) {
        if (int order = Order(fold(&a[i]), fold(&b[i]))) return order;
    }
    return Order(a.size(), b.size());
}

}  // namespace qz
