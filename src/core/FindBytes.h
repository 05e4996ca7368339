// Finding a pattern of bytes in a text in time linear in the two. Trying the whole pattern at every offset in turn
// takes time text times pattern, and a script cannot be stopped inside a run-time routine, so one such search could
// hold a time slice for minutes.
//
// The method is that of Knuth, Morris and Pratt: after a mismatch the pattern moves on by what its own prefixes tell,
// and the text is never read backwards, so a search makes at most two comparisons for each byte of the text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
    bool Same(char a, char b) const {
        return map_ ? (*map_)[static_cast<uint8_t>(a)] == (*map_)[static_cast<uint8_t>(b)] : a == b;
    }

    std::string_view pattern_;
    const ByteMap* map_;

    // borders_[i]: the length of the longest proper prefix of the first i + 1 bytes that is also their suffix. Null
    // when there was no memory for it; the search then tries every offset in turn, slowly but with the same answers.
    std::unique_ptr<uint32_t[]> borders_;
};

template <typename Accept>
size_t BytePattern::Find(std::string_view text, size_t from, Accept accept) const {
    size_t length = pattern_.size();
    if (length == 0 || from > text.size()) return kNoMatch;

    if (!borders_) {
        for (size_t at = from; text.size() - at >= length; ++at) {
            bool matches = true;
            for (size_t i = 0; matches && i < length; ++i) matches = Same(text[at + i], pattern_[i]);
            if (matches && accept(at)) return at;
        }
        return kNoMatch;
    }

    size_t matched = 0;
    for (size_t at = from; text.size() - at >= length - matched; ++at) {
        while (matched > 0 && !Same(text[at], pattern_[matched])) matched = borders_[matched - 1];
        if (Same(text[at], pattern_[matched])) ++matched;
        if (matched < length) continue;
        size_t start = at + 1 - length;
        if (accept(start)) return start;
        matched = borders_[length - 1];
    }
    return kNoMatch;
}

}  // namespace qz
