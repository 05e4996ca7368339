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
//
// On ordinary text most places fail at their first byte, so a place starts only where memchr finds a byte that can
// begin a match; each such byte's next place is kept until the search passes it, and the text is read once for each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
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
    // Where a match can begin: at a byte that matches the pattern's first. With more than two such bytes every place
    // is tried; with two, each one's next place is kept until the search passes it, so that neither is looked for
    // twice.
    class Starts {
    public:
        Starts(std::string_view text, std::span<const char> bytes, size_t from, size_t end)
            : text_(text), bytes_(bytes), end_(end) {
            if (bytes_.size() == 2) next_ = {Scan(bytes_[0], from), Scan(bytes_[1], from)};
        }

        // The first place at or after `at` where a match can begin, or the end.
        size_t From(size_t at) {
            if (bytes_.size() == 1) return Scan(bytes_[0], at);
            if (bytes_.empty()) return at;
            for (size_t i = 0; i < 2; ++i) {
                if (next_[i] < at) next_[i] = Scan(bytes_[i], at);
            }
            return std::min(next_[0], next_[1]);
        }

    private:
        size_t Scan(char byte, size_t at) const {
            const void* found = std::memchr(text_.data() + at, static_cast<uint8_t>(byte), end_ - at);
            return found ? static_cast<const char*>(found) - text_.data() : end_;
        }

        std::string_view text_;
        std::span<const char> bytes_;
        size_t end_;
        std::array<size_t, 2> next_{};
    };

    // The search itself, with bytes compared as `image` gives them.
    template <typename Accept, typename Images>
    size_t FindThrough(Images image, std::string_view text, size_t from, Accept accept) const;

    uint8_t Image(char byte) const { return map_ ? (*map_)[static_cast<uint8_t>(byte)] : static_cast<uint8_t>(byte); }
    bool Same(char a, char b) const { return Image(a) == Image(b); }

    template <typename Less>
    std::pair<size_t, size_t> GreatestSuffix(Less less) const;
    void ChooseStartBytes();

    std::string_view pattern_;
    const ByteMap* map_;

    size_t cut_ = 0;  // the right part begins here
    // How far a place moves after the right part matched. When `periodic_`, the pattern's period, and the bytes of
    // the pattern past it are then known to match at the next place.
    size_t shift_ = 1;
    bool periodic_ = false;

    std::array<char, 2> startBytes_{};
    size_t startByteCount_ = 0;  // 0 when more than two bytes can begin a match
};

// With no map the images are the bytes themselves, and a comparison needs no table.
template <typename Accept>
size_t BytePattern::Find(std::string_view text, size_t from, Accept accept) const {
    if (!map_) return FindThrough([](char byte) { return byte; }, text, from, accept);
    return FindThrough([&map = *map_](char byte) { return map[static_cast<uint8_t>(byte)]; }, text, from, accept);
}

template <typename Accept, typename Images>
size_t BytePattern::FindThrough(Images image, std::string_view text, size_t from, Accept accept) const {
    const char* pattern = pattern_.data();
    size_t length = pattern_.size();
    if (length == 0 || from > text.size() || text.size() - from < length) return kNoMatch;

    size_t end = text.size() - length + 1;  // no match begins here or later
    Starts starts(text, std::span(startBytes_).first(startByteCount_), from, end);
    size_t known = 0;  // bytes at the start of this place that match already
    for (size_t at = from; at < end;) {
        if (known == 0 && (at = starts.From(at)) == end) break;

        const char* place = text.data() + at;
        size_t right = std::max(cut_, known);
        while (right < length && image(place[right]) == image(pattern[right])) ++right;
        if (right < length) {
            at += right - cut_ + 1;
            known = 0;
            continue;
        }

        size_t left = cut_;
        while (left > known && image(place[left - 1]) == image(pattern[left - 1])) --left;
        if (left <= known && accept(at)) return at;
        at += shift_;
        known = periodic_ ? length - shift_ : 0;
    }
    return kNoMatch;
}

}  // namespace qz
