#include "core/FindBytes.h"

#include <functional>

namespace qz {

// Sixteen bytes are compared at a time while as many remain, and then the last sixteen of the text, with the bytes
// already seen shifted out; a text shorter than that goes byte by byte. So it reads only within the text, and never
// more than a block past a match, which a walk from match to match needs to cost what it walks.
size_t FindEitherOfTwoBytes(std::string_view text, size_t from, char one, char other) {
    constexpr size_t kBlock = sizeof(__m128i);
    size_t size = text.size();
    __m128i ones = _mm_set1_epi8(one), others = _mm_set1_epi8(other);
    auto holding = [&](size_t at) { return BytesHolding(text.data() + at, ones, others); };
    size_t at = from;
    for (; at + kBlock <= size; at += kBlock) {
        if (unsigned found = holding(at); found != 0) return at + std::countr_zero(found);
    }
    if (at == size) return std::string_view::npos;
    if (size >= kBlock) {
        unsigned found = holding(size - kBlock) >> (kBlock - (size - at));
        return found != 0 ? at + std::countr_zero(found) : std::string_view::npos;
    }
    for (; at < size; ++at) {
        if (text[at] == one || text[at] == other) return at;
    }
    return std::string_view::npos;
}

BytePattern::BytePattern(std::string_view pattern, const ByteMap* map) : pattern_(pattern), map_(map) {
    if (pattern.empty()) return;
    firstBytes_ = SetOf(pattern.front());

    // A single byte is its own period, and its own last byte.
    if (pattern.size() == 1) {
        periodic_ = true;
        lastBytes_ = firstBytes_;
        knowsLastBytes_ = true;
        return;
    }

    // Of the two orders, the one whose greatest suffix begins later gives a cut that the method can rely on.
    auto [cut, period] = std::max(GreatestSuffix(std::greater<uint8_t>()), GreatestSuffix(std::less<uint8_t>()),
                                  [](auto a, auto b) { return a.first < b.first; });
    cut_ = cut;
    periodic_ = true;
    for (size_t i = 0; periodic_ && i < cut; ++i) periodic_ = Same(pattern[i], pattern[i + period]);
    // Without a period that short, no two matches lie closer than the longer of the two parts.
    shift_ = periodic_ ? period : std::max(cut, pattern.size() - cut) + 1;
}

// Searches are often short, so this walks the map no more than it must. The two cases of a letter are most often
// 0x20 apart, in ASCII and in the code pages alike.
BytePattern::ByteSet BytePattern::SetOf(char byte) const {
    uint8_t image = Image(byte);
    uint8_t count = 1;
    if (map_) {
        // Counted in a byte, so that the compiler compares sixteen at once. It comes to 0 only when all 256 have the
        // one image.
        count = 0;
        for (uint8_t other : *map_) count += other == image;
    }
    if (count == 0 || count > 2) return {};

    char other = byte;
    if (count == 2) {
        constexpr uint8_t kCaseBit = 0x20;
        other = static_cast<char>(byte ^ kCaseBit);
        for (int next = 0; other == byte || Image(other) != image; ++next) other = static_cast<char>(next);
    }
    return {byte, other, false};
}

bool BytePattern::MakesBlockImages() const {
    if (blockImages_.state == BlockImages::State::Unknown) {
        blockImages_.state = BlockImages::State::Usable;
        blockImages_.folds.fill(0);
        blockImages_.targets.fill(0);
        for (size_t i = 0; i < pattern_.size(); ++i) {
            ByteSet set = i == 0 ? firstBytes_ : i + 1 == pattern_.size() ? LastBytes() : SetOf(pattern_[i]);
            uint8_t fold = uint8_t(set.one ^ set.other);
            if (set.isAny || std::popcount(fold) > 1) {
                blockImages_.state = BlockImages::State::Unusable;
                break;
            }
            blockImages_.folds[i] = fold;
            blockImages_.targets[i] = uint8_t(set.one | fold);
        }
    }
    return blockImages_.state == BlockImages::State::Usable;
}

// Walks the pattern once, keeping the greatest suffix so far (it begins just after `before`, which starts one short of
// the pattern and so wraps), and how far into its period the current comparison has come.
template <typename Less>
std::pair<size_t, size_t> BytePattern::GreatestSuffix(Less less) const {
    size_t before = SIZE_MAX;
    size_t candidate = 0, offset = 1, period = 1;
    while (candidate + offset < pattern_.size()) {
        uint8_t next = Image(pattern_[candidate + offset]);
        uint8_t known = Image(pattern_[before + offset]);
        if (less(next, known)) {
            candidate += offset;
            offset = 1;
            period = candidate - before;
        } else if (next == known) {
            if (offset != period) {
                ++offset;
            } else {
                candidate += period;
                offset = 1;
            }
        } else {
            before = candidate++;
            offset = period = 1;
        }
    }
    return {before + 1, period};
}

}  // namespace qz
