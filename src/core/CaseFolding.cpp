#include "core/CaseFolding.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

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
    for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = FoldASCII(byte);
    for (auto [lower, upper] : kAccented) table[lower] = upper;
    return table;
}

int Order(uint32_t a, uint32_t b) { return (a > b) - (a < b); }

// How many bytes the two have the same at the start, of the first `count`, which is at least sixteen: sixteen at a time
// with SSE2, the last sixteen read again for what is left. Long texts that are compared most often share a part at the
// start or are equal, and need no folding there; shorter ones are quicker to go through byte by byte.
constexpr size_t kBlock = sizeof(__m128i);

[[gnu::always_inline]] inline size_t EqualBytes(const char* a, const char* b, size_t count) {
    auto differ = [&](size_t at) {
        auto load = [at](const char* text) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)); };
        return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load(a), load(b)))) & 0xFFFF;
    };
    size_t equal = 0;
    for (; equal + kBlock <= count; equal += kBlock) {
        if (unsigned found = differ(equal); found != 0) return equal + std::countr_zero(found);
    }
    unsigned found = differ(count - kBlock) >> (kBlock - (count - equal));
    return found != 0 ? equal + std::countr_zero(found) : count;
}

// `fold` reads and folds the unit at an address.
template <size_t kUnitSize, typename Fold>
int CompareFolded(std::string_view a, std::string_view b, Fold fold) {
    size_t common = std::min(a.size(), b.size());
    size_t start = kUnitSize == 1 && common >= kBlock ? EqualBytes(a.data(), b.data(), common) : 0;
    for (size_t i = start; i + kUnitSize <= common; i += kUnitSize) {
        if (kUnitSize == 1 && a[i] == b[i]) continue;
        if (int order = Order(fold(&a[i]), fold(&b[i]))) return order;
    }
    return Order(a.size(), b.size());
}

}  // namespace

constinit const std::array<uint8_t, 256> CaseFoldTable = MakeCaseFoldTable();

int CompareBytesIgnoringCase(std::string_view a, std::string_view b) {
    return CompareFolded<1>(a, b, [](const char* p) { return CaseFoldTable[uint8_t(*p)]; });
}

int CompareCStringsIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return Order(a != nullptr, b != nullptr);
    return CompareBytesIgnoringCase(a, b);
}

int CompareIgnoringASCIICase(std::string_view a, std::string_view b) {
    return CompareFolded<1>(a, b, [](const char* p) { return FoldASCII(uint8_t(*p)); });
}

int CompareUTF16IgnoringASCIICase(std::string_view a, std::string_view b) {
    return CompareFolded<2>(a, b, [](const char* p) { return FoldASCII(uint8_t(p[0]) | uint8_t(p[1]) << 8); });
}

}  // namespace qz
