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
// On ordinary text most places fail at once, so only some are compared. A short search compares a place only where
// memchr finds a byte that can begin a match. A long one compares a place only where its first byte and the byte under
// the pattern's last both can, and judges sixteen places at a time with the SSE2 compares that every processor that
// runs our code has: in text of few letters a pattern's first byte can begin a place every few bytes, and a call for
// each would cost more than the comparing.
//
// A pattern of no more than sixteen bytes is not cut at all in a long search. Where each of its images is one byte,
// or two that differ in a single bit as the cases of a letter do, a place is compared whole with one SSE2 compare,
// so that a place costs the same however it ends, and a text where matches come every few bytes is not slowed by the
// method's bookkeeping.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qz {

// Which of the sixteen bytes at `at` are one or the other, a bit for each.
inline unsigned BytesHolding(const char* at, __m128i ones, __m128i others) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, ones), _mm_cmpeq_epi8(bytes, others))));
}

// The first offset at or after `from` that holds either byte, or std::string_view::npos: a pattern of one byte, which
// needs none of the method's preparation. The two may be the same byte, and that one is what memchr is for.
size_t FindEitherOfTwoBytes(std::string_view text, size_t from, char one, char other);

// A walk from one separator to the next mostly finds it within a block, which is judged here without a call.
inline size_t FindEitherByte(std::string_view text, size_t from, char one, char other) {
    constexpr size_t kBlock = sizeof(__m128i);
    if (from >= text.size()) return std::string_view::npos;
    if (text.size() - from >= kBlock) {
        unsigned found = BytesHolding(text.data() + from, _mm_set1_epi8(one), _mm_set1_epi8(other));
        if (found != 0) return from + std::countr_zero(found);
        from += kBlock;
    }
    if (one != other) return FindEitherOfTwoBytes(text, from, one, other);
    const void* found = std::memchr(text.data() + from, static_cast<uint8_t>(one), text.size() - from);
    return found ? static_cast<const char*>(found) - text.data() : std::string_view::npos;
}

class BytePattern {
public:
    using ByteMap = std::array<uint8_t, 256>;
    static constexpr size_t kNoMatch = std::string_view::npos;

    // Two bytes match when `map` gives them the same image or, with no map, when they are equal. The pattern's bytes
    // are not copied, and must outlive this.
    explicit BytePattern(std::string_view pattern, const ByteMap* map = nullptr);
    BytePattern() = default;  // the empty pattern, made without a call

    // The offset of the first match at or after `from` that `accept` takes, or kNoMatch. The matches are offered in
    // increasing order, overlapping ones included. An empty pattern matches nowhere.
    template <typename Accept>
    size_t Find(std::string_view text, size_t from, Accept accept) const;

    size_t Find(std::string_view text, size_t from) const {
        return Find(text, from, [](size_t) { return true; });
    }

private:
    static constexpr size_t kBlock = sizeof(__m128i);

    // The bytes that have the image of one of the pattern's: one or two, or any byte where more than two share it.
    struct ByteSet {
        char one = 0, other = 0;  // `other` repeats `one` where only one byte has the image
        bool isAny = true;
    };

    // Where a match can begin in a short search: where memchr finds a byte of the first byte's set, or anywhere when
    // that takes any byte. With two such bytes, each one's next place is kept until the search passes it, so that
    // neither is looked for twice.
    class ScannedStarts {
    public:
        ScannedStarts(std::string_view text, const ByteSet& first, size_t from, size_t end)
            : text_(text.data()), first_(first), end_(end) {
            if (IsPair()) next_ = {Scan(first_.one, from), Scan(first_.other, from)};
        }

        // The first place at or after `at` where a match can begin, or the end.
        size_t From(size_t at) {
            if (first_.isAny) return at;
            if (!IsPair()) return Scan(first_.one, at);
            for (size_t i = 0; i < 2; ++i) {
                if (next_[i] < at) next_[i] = Scan(i == 0 ? first_.one : first_.other, at);
            }
            return std::min(next_[0], next_[1]);
        }

    private:
        bool IsPair() const { return !first_.isAny && first_.one != first_.other; }

        size_t Scan(char byte, size_t at) const {
            const void* found = std::memchr(text_ + at, static_cast<uint8_t>(byte), end_ - at);
            return found ? static_cast<const char*>(found) - text_ : end_;
        }

        const char* text_;
        ByteSet first_;
        size_t end_;
        std::array<size_t, 2> next_{};
    };

    // Where a match can begin in a long search: the places from which the pattern's first and last bytes both lie on
    // bytes of their sets, judged sixteen at a time. The block judged last is kept, so that the next place costs no
    // new look.
    class JudgedStarts {
    public:
        JudgedStarts(std::string_view text, const ByteSet& first, const ByteSet& last, size_t lastOffset, size_t end)
            : text_(text.data()), lastOffset_(lastOffset), end_(end), block_(end), first_(first), last_(last) {}

        size_t From(size_t at) {
            if (at >= block_ && at < block_ + kBlock) {
                if (uint32_t left = places_ >> (at - block_); left != 0) return at + std::countr_zero(left);
                at = block_ + kBlock;
            }
            return FromBlock(at);
        }

    private:
        // A set's bytes, each sixteen times over, as the compares take them.
        struct Bytes16 {
            explicit Bytes16(const ByteSet& set)
                : one(_mm_set1_epi8(set.one)), other(_mm_set1_epi8(set.other)), isAny(set.isAny) {}

            uint32_t Holding(__m128i bytes) const {
                if (isAny) return 0xFFFF;
                return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, one), _mm_cmpeq_epi8(bytes, other)));
            }

            __m128i one, other;
            bool isAny;
        };

        // The first place at or after `at` where a match can begin, judging block after block. A long search has more
        // than sixteen places, so the last block can be read from as far back as makes it whole, with the places
        // before `at` shifted out; the pattern's last byte of the last place is the text's last, so no block reads
        // past the text.
        size_t FromBlock(size_t at) {
            for (; at < end_; at += kBlock) {
                size_t back = kBlock - std::min(end_ - at, kBlock);
                __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at - back));
                __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at - back + lastOffset_));
                if (uint32_t places = (first_.Holding(firsts) & last_.Holding(lasts)) >> back; places != 0) {
                    block_ = at;
                    places_ = places;
                    return at + std::countr_zero(places);
                }
            }
            return end_;
        }

        const char* text_;
        size_t lastOffset_;
        size_t end_;
        size_t block_;  // where the block judged last begins; the end before any
        uint32_t places_ = 0;
        Bytes16 first_, last_;
    };

    // A pattern of a block or less, as one compare takes it: the byte at offset i of a place matches where, with the
    // bits of folds[i] set, it is targets[i]. A byte with one image has no fold; the two cases of a letter have the
    // bit that tells them apart.
    struct BlockImages {
        enum class State : uint8_t { Unknown, Usable, Unusable };
        State state = State::Unknown;
        std::array<uint8_t, kBlock> folds, targets;  // filled when first asked for
    };

    // The search itself, with bytes compared as `image` gives them.
    template <typename Accept, typename Images>
    size_t FindThrough(Images image, std::string_view text, size_t from, Accept accept) const;
    template <typename Accept, typename Images>
    size_t FindShortInBlocks(Images image, std::string_view text, size_t from, Accept accept) const;
    template <typename Accept, typename Images>
    size_t FindInBlocks(Images image, std::string_view text, size_t from, Accept accept) const;
    template <typename Starts, typename Accept, typename Images>
    size_t FindFrom(Starts starts, Images image, std::string_view text, size_t from, Accept accept) const;
    template <typename Accept>
    size_t FindByte(std::string_view text, size_t from, Accept accept) const;

    uint8_t Image(char byte) const { return map_ ? (*map_)[static_cast<uint8_t>(byte)] : static_cast<uint8_t>(byte); }
    bool Same(char a, char b) const { return Image(a) == Image(b); }

    template <typename Less>
    std::pair<size_t, size_t> GreatestSuffix(Less less) const;
    ByteSet SetOf(char byte) const;

    std::string_view pattern_;
    const ByteMap* map_ = nullptr;

    size_t cut_ = 0;  // the right part begins here
    // How far a place moves after the right part matched. When `periodic_`, the pattern's period, and the bytes of
    // the pattern past it are then known to match at the next place.
    size_t shift_ = 1;
    bool periodic_ = false;

    // The last byte's set costs a walk of the map, which only a search of many places repays. Later searches with
    // this pattern take it as found.
    static constexpr size_t kLongSearch = 64;
    const ByteSet& LastBytes() const {
        if (!knowsLastBytes_) lastBytes_ = SetOf(pattern_.back());
        knowsLastBytes_ = true;
        return lastBytes_;
    }

    ByteSet firstBytes_;
    mutable ByteSet lastBytes_;
    mutable bool knowsLastBytes_ = false;

    // Made by the first long search that can use it, as it costs a walk of the map for each byte of the pattern.
    bool MakesBlockImages() const;
    mutable BlockImages blockImages_;
};

// With no map the images are the bytes themselves, and a comparison needs no table.
template <typename Accept>
size_t BytePattern::Find(std::string_view text, size_t from, Accept accept) const {
    if (!map_) return FindThrough([](char byte) { return byte; }, text, from, accept);
    return FindThrough([&map = *map_](char byte) { return map[static_cast<uint8_t>(byte)]; }, text, from, accept);
}

template <typename Accept, typename Images>
size_t BytePattern::FindThrough(Images image, std::string_view text, size_t from, Accept accept) const {
    size_t length = pattern_.size();
    if (length == 0 || from > text.size() || text.size() - from < length) return kNoMatch;

    size_t end = text.size() - length + 1;  // no match begins here or later
    if (length == 1 && !firstBytes_.isAny) return FindByte(text, from, accept);
    if (end - from >= kLongSearch) {
        if (length <= kBlock && MakesBlockImages()) return FindShortInBlocks(image, text, from, accept);
        return FindInBlocks(image, text, from, accept);
    }
    return FindFrom(ScannedStarts(text, firstBytes_, from, end), image, text, from, accept);
}

// A long search is worth a call, and keeps the short one, which is inlined, small.
template <typename Accept, typename Images>
[[gnu::noinline]] size_t BytePattern::FindInBlocks(Images image, std::string_view text, size_t from,
                                                   Accept accept) const {
    size_t length = pattern_.size();
    JudgedStarts starts(text, firstBytes_, LastBytes(), length - 1, text.size() - length + 1);
    return FindFrom(starts, image, text, from, accept);
}

// The places where the first and the last byte both match are judged sixteen at a time, and each of those is compared
// whole. A place whose sixteen bytes would pass the text's end is compared byte by byte instead, so nothing is read
// past it; the last block of places is read from as far back as makes it whole, as in the long search.
template <typename Accept, typename Images>
[[gnu::noinline]] size_t BytePattern::FindShortInBlocks(Images image, std::string_view text, size_t from,
                                                        Accept accept) const {
    size_t length = pattern_.size();
    size_t end = text.size() - length + 1;
    const char* data = text.data();
    auto same = [](const char* at, __m128i folds, __m128i targets) __attribute__((always_inline)) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_cmpeq_epi8(_mm_or_si128(bytes, folds), targets);
    };
    const BlockImages& images = blockImages_;
    __m128i firstFolds = _mm_set1_epi8(images.folds[0]), firstTargets = _mm_set1_epi8(images.targets[0]);
    __m128i lastFolds = _mm_set1_epi8(images.folds[length - 1]);
    __m128i lastTargets = _mm_set1_epi8(images.targets[length - 1]);
    __m128i folds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(images.folds.data()));
    __m128i targets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(images.targets.data()));
    uint32_t whole = (uint32_t{1} << length) - 1;
    auto matches = [&](size_t place) __attribute__((always_inline)) {
        if (length <= 2) return true;  // the first and the last byte are all there is
        if (text.size() - place >= kBlock) {
            return (uint32_t(_mm_movemask_epi8(same(data + place, folds, targets))) & whole) == whole;
        }
        for (size_t i = 1; i + 1 < length; ++i) {
            if (image(data[place + i]) != image(pattern_[i])) return false;
        }
        return true;
    };
    auto places = [&](const char* block) __attribute__((always_inline)) {
        __m128i both =
            _mm_and_si128(same(block, firstFolds, firstTargets), same(block + length - 1, lastFolds, lastTargets));
        return uint32_t(_mm_movemask_epi8(both));
    };
    // The places from `at` on that `left` holds, a bit for each.
    auto offer = [&](size_t at, uint32_t left) __attribute__((always_inline)) {
        for (; left != 0; left &= left - 1) {
            size_t place = at + std::countr_zero(left);
            if (matches(place) && accept(place)) return place;
        }
        return kNoMatch;
    };
    // Two blocks are judged at once, as most of them hold no place to compare in ordinary text.
    size_t at = from;
    for (; end - at >= 2 * kBlock; at += 2 * kBlock) {
        size_t found = offer(at, places(data + at) | places(data + at + kBlock) << kBlock);
        if (found != kNoMatch) return found;
    }
    for (; at < end; at += kBlock) {
        size_t back = kBlock - std::min(end - at, kBlock);
        if (size_t found = offer(at, places(data + at - back) >> back); found != kNoMatch) return found;
    }
    return kNoMatch;
}

// Each place that holds a byte of the set is a match of a pattern of one byte.
template <typename Accept>
size_t BytePattern::FindByte(std::string_view text, size_t from, Accept accept) const {
    for (size_t at = from; (at = FindEitherByte(text, at, firstBytes_.one, firstBytes_.other)) != kNoMatch; ++at) {
        if (accept(at)) return at;
    }
    return kNoMatch;
}

template <typename Starts, typename Accept, typename Images>
[[gnu::always_inline]] inline size_t BytePattern::FindFrom(Starts starts, Images image, std::string_view text,
                                                           size_t from, Accept accept) const {
    const char* pattern = pattern_.data();
    size_t length = pattern_.size();
    size_t end = text.size() - length + 1;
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
