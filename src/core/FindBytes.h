// Finding a pattern of bytes in a text in time linear in the two, and in constant memory. Trying the whole pattern at
// every offset in turn takes time text times pattern, and a script cannot be stopped inside a run-time routine, so one
// such search could hold a time slice for minutes. A table with an entry for each byte of the pattern would cost more
// than the address space holds for a long one.
//
// The method is the two-way method of Crochemore and Perrin. The pattern is cut once, where its greatest suffix in one
// order of the bytes or in the reverse one begins. At each place in the text the part right of the cut is compared from
// left to right, then the part left of it from right to left. A mismatch on the right moves the place on by how far the
// comparison got; one on the left, by the pattern's period where that is short, and then the bytes that the next place
// is known to share with the pattern are not read again, or else by the longer part. A search makes at most two
// comparisons a byte of text.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace qz {

class BytePattern {
public:
    using ByteMap = std::array<uint8_t, 256>;
    static constexpr size_t kNoMatch = std::string_view::npos;

    // Two bytes match when `map` gives them the same image or, with no map, when they are equal. The pattern's bytes
    // are not copied, and must outlive this.
    explicit BytePattern(std::string_view pattern, const ByteMap* map = nullptr);

    // The offset of the first match at or after `from` that `accept` takes, or kNoMatch. The matches are offered in
    // increasing order, overlapping ones included. An empty pattern matches nowhere.
    template <typename Accept>
    size_t Find(std::string_view text, size_t from, Accept accept) const;

    size_t Find(std::string_view text, size_t from) const {
        return Find(text, from, [](size_t) { return true; });
    }

private:
    uint8_t Image(char byte) const { return map_ ? (*map_)[static_cast<uint8_t>(byte)] : static_cast<uint8_t>(byte); }
    bool Same(char a, char b) const { return Image(a) == Image(b); }

    template <typename Less>
    std::pair<size_t, size_t> GreatestSuffix(Less less) const;

    std::string_view pattern_;
    const ByteMap* map_;

    size_t cut_ = 0;  // the right part begins here
    // How far a place moves after the right part matched. When `periodic_`, the pattern's period, and the bytes of
    // the pattern past it are then known to match at the next place.
    size_t shift_ = 1;
    bool periodic_ = false;
};

template <typename Accept>
size_t BytePattern::Find(std::string_view text, size_t from, Accept accept) const {
    size_t length = pattern_.size();
    if (length == 0 || from > text.size() || text.size() - from < length) return kNoMatch;

    size_t end = text.size() - length + 1;  // no match begins here or later
    size_t known = 0;                       // bytes at the start of this place that match already
    for (size_t at = from; at < end;) {
        size_t right = std::max(cut_, known);
        while (right < length && Same(text[at + right], pattern_[right])) ++right;
        if (right < length) {
            at += right - cut_ + 1;
            known = 0;
            continue;
        }

        size_t left = cut_;
        while (left > known && Same(text[at + left - 1], pattern_[left - 1])) --left;
        if (left <= known && accept(at)) return at;
        at += shift_;
        known = periodic_ ? length - shift_ : 0;
    }
    return kNoMatch;
}

}  // namespace qz
