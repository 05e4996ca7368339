// The built-in text functions. They keep the rules of the run-time's text functions, but those read bytes in the system
// code page and would cut a script's UTF-8 apart.
//
// Most come in two forms, written once over a unit of counting: Len counts Characters and LenB counts Bytes.
#include <emmintrin.h>

#include <algorithm>

#include "core/CaseFolding.h"
#include "core/FindBytes.h"
#include "core/TextEncodingUtil.h"
#include "standin/host/Builtins.h"
#include "standin/host/CountedText.h"
#include "standin/host/Unicode.h"

namespace qz::standin {
namespace {

using Text = const CountedString&;

constexpr size_t kNoMatch = BytePattern::kNoMatch;

// A copy in which `change` has had its way with every character, without altering its length.
template <typename Change>
CountedString ChangeCharacters(Text text, Change change) {
    CountedString copy = Made({text.View(), text.Encoding()}, text.Length());
    char* end = copy.WritableAt(0) + copy.Length();
    for (std::string_view rest = copy.View(); !rest.empty();) {
        char* place = end - rest.size();
        char32_t character = TakeCharacter(rest);
        if (char32_t changed = change(character); changed != character) WriteCharacter(changed, place);
    }
    return copy;
}

// The bytes as they stand, of which only the ASCII letters have a case.
struct Bytes {
    // A text as a call counts in it, as CountedText does in characters.
    class Counted {
    public:
        explicit Counted(Text text) : text_(text) {}
        Text Prepared() const { return text_; }
        std::string_view View() const { return text_.View(); }
        CharacterPlace Locate(int64_t byte) {
            int32_t clipped = std::clamp<int64_t>(byte, 0, text_.Length());
            return {clipped, clipped};
        }
        int32_t ByteOfLast(int64_t count) { return text_.Length() - std::clamp<int64_t>(count, 0, text_.Length()); }
        int64_t CharacterAt(CharacterPlace, int32_t byte) { return byte; }
        int64_t Count() { return text_.Length(); }
        template <typename Fold>
        CountedString Folded(Fold fold) {
            return fold(text_);
        }

    private:
        Text text_;
    };

    static CountedString Prepare(Text text) { return text; }
    static size_t Boundary(std::string_view, size_t, size_t offset) { return offset; }

    // Written as it is folded, rather than copied first and folded in place.
    static CountedString Fold(Text text) {
        CountedString folded;
        folded.Allocate(text.Length());
        if (folded.IsEmpty()) return Made(folded, text.Length());
        folded.SetEncoding(text.Encoding());
        FoldInto(text.View(), folded.WritableAt(0));
        return folded;
    }

    // Sixteen bytes at a time, as a text to be searched without regard to case is mostly longer. The compares are
    // signed, so a byte past ASCII is never taken for a small letter.
    static void FoldInto(std::string_view text, char* out) {
        constexpr size_t kBlock = sizeof(__m128i);
        constexpr char kCaseBit = 0x20;
        const __m128i beforeA = _mm_set1_epi8('a' - 1), afterZ = _mm_set1_epi8('z' + 1);
        size_t at = 0;
        for (; at + kBlock <= text.size(); at += kBlock) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            __m128i small = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmpgt_epi8(afterZ, bytes));
            __m128i folded = _mm_sub_epi8(bytes, _mm_and_si128(small, _mm_set1_epi8(kCaseBit)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), folded);
        }
        std::ranges::transform(text.substr(at), out + at, FoldASCII);
    }

    static bool FoldsByBytes(std::string_view) { return true; }
};

// Text in any other encoding is converted to UTF-8 first.
struct Characters {
    using Counted = CountedText;

    static CountedString Prepare(Text text) { return InUTF8(text); }

    // The first place where a character begins at or after `offset`, going on from `from`, where one begins. An
    // ASCII byte is a character of its own and never part of another, so a character begins on either side of one.
    // That is the usual answer, and is inlined into the searches, which ask at each match.
    [[gnu::always_inline]] static size_t Boundary(std::string_view text, size_t from, size_t offset) {
        if (from >= offset) return from;
        if (offset == text.size() || IsASCII(uint8_t(text[offset])) || IsASCII(uint8_t(text[offset - 1])))
            return offset;
        return BoundaryAmongOthers(text, from, offset);
    }

    [[gnu::noinline]] static size_t BoundaryAmongOthers(std::string_view text, size_t from, size_t offset) {
        while (from < offset) {
            from += CountLeadingASCII(text.substr(from, offset - from));
            if (from == offset) break;
            std::string_view rest = text.substr(from);
            TakeCharacter(rest);
            from = text.size() - rest.size();
        }
        return from;
    }

    static CountedString Fold(Text text) {
        bool isPlain = CountLeadingASCII(text.View()) == text.View().size();
        return isPlain ? Bytes::Fold(text) : ChangeCharacters(text, ToUpperCase);
    }

    // Folding makes no other character ASCII and keeps the length of each, so an ASCII pattern finds the same matches
    // in the text as folded byte by byte. A separator, the commonest pattern, is answered without a call.
    static bool FoldsByBytes(std::string_view pattern) {
        if (pattern.size() == 1) return IsASCII(uint8_t(pattern[0]));
        return CountLeadingASCII(pattern) == pattern.size();
    }
};

// The bytes that FoldASCII pairs with another.
constexpr bool IsASCIILetter(char byte) { return unsigned((byte | 0x20) - 'a') < 26; }

// The byte of the other case, for a letter; any other byte has none.
constexpr char OtherCase(char byte) {
    constexpr char kCaseBit = 0x20;
    return IsASCIILetter(byte) ? byte ^ kCaseBit : byte;
}

// A pattern of one byte that the unit reads as it stands: every place that holds it, in either case, is a match of its
// own, and the commonest search, for a separator, needs nothing made for it.
template <typename Unit>
bool IsLoneByte(Text pattern) {
    if (pattern.Length() != 1) return false;
    return std::is_same_v<Unit, Bytes> || (IsUTF8(pattern) && IsASCII(uint8_t(pattern.View()[0])));
}

// FoldASCII as the finder takes it.
constexpr BytePattern::ByteMap kFoldASCII = [] {
    BytePattern::ByteMap map{};
    for (size_t byte = 0; byte < map.size(); ++byte) map[byte] = FoldASCII(byte);
    return map;
}();

int32_t Asc(Text text) {
    CountedText counted(text);
    std::string_view rest = counted.View();
    return rest.empty() ? 0 : TakeCharacter(rest);
}

// A letter of ASCII, the commonest, is its own byte.
CountedString Chr(int32_t code) {
    if (IsASCII(uint32_t(code))) {
        char byte = code;
        return Made({{&byte, 1}, UTF8Encoding}, 1);
    }
    char bytes[kLongestCharacter];
    std::string_view written(bytes, WriteCharacter(IsCharacter(code) ? code : kReplacementCharacter, bytes));
    return Made({written, UTF8Encoding}, written.size());
}

int32_t AscB(Text text) { return static_cast<uint8_t>(text.CString()[0]); }
CountedString ChrB(int32_t code) { return Made(AppendByte({}, code), 1); }

template <typename Unit>
int32_t Len(Text text) {
    return typename Unit::Counted(text).Count();
}

// The length asked most is that of a word or so of ASCII, which is answered first, or else of a long text that has
// been read to its end.
template <>
int32_t Len<Characters>(Text text) {
    if (IsUTF8(text) && IsShortASCII(text.View())) {
        Host::Current().Texts().Visit(text.Length());
        return text.Length();
    }
    return [&]() __attribute__((noinline)) {
        KnownStart start = CountedText::StartOf(text);
        return start.isAll ? start.ascii : CountedText(text, start).Count();
    }
    ();
}

// The piece of `count` characters that begins at the character numbered `first`, counted from 1.
template <typename Counted>
CountedString MidOf(Counted& text, int32_t first, int64_t count) {
    CharacterPlace begin = text.Locate(first - 1);
    int32_t span = text.Locate(begin.character + count).byte - begin.byte;
    return Made(Substring(text.Prepared(), begin.byte, span), span);
}

// A start below 1 shortens the piece by as much. The piece's count and end are worked out in unsigned words, where
// they always fit, as the wider sums would cost a short piece much of its time.
template <typename Unit>
CountedString Mid(Text argument, int32_t start, int32_t length) {
    int32_t first = std::max(start, 1);
    uint32_t shortening = uint32_t(first) - uint32_t(start);
    uint32_t count = length > 0 && uint32_t(length) > shortening ? uint32_t(length) - shortening : 0;
    if constexpr (std::is_same_v<Unit, Characters>) {
        uint32_t end = uint32_t(first - 1) + count;
        KnownStart known = CountedText::StartOf(argument, end);
        if (known.Covers(end)) {
            int32_t begin = std::min(first - 1, known.ascii);
            int32_t span = std::min(end, uint32_t(known.ascii)) - begin;
            return Made(Substring(*known.utf8, begin, span), span);
        }
        return [&]() __attribute__((noinline)) {
            CountedText text(argument, known);
            return MidOf(text, first, count);
        }
        ();
    } else {
        typename Unit::Counted text(argument);
        return MidOf(text, first, count);
    }
}

template <typename Unit>
CountedString MidToEnd(Text text, int32_t start) {
    return Mid<Unit>(text, std::max(start, 1), INT32_MAX);
}

template <typename Unit>
CountedString Left(Text text, int32_t count) {
    return Mid<Unit>(text, 1, count);
}

template <typename Unit>
CountedString Right(Text argument, int32_t count) {
    typename Unit::Counted text(argument);
    int32_t span = text.View().size() - text.ByteOfLast(std::max(count, 0));
    return Made(SubstringRight(text.Prepared(), span), span);
}

// The matches of a pattern in a text, whatever their letter case. Offsets are those of the prepared text. A match
// begins and ends where characters do, so that a piece of a character finds nothing in a whole one.
template <typename Unit>
class Search {
public:
    Search(Text prepared, Text pattern) : Search(prepared, pattern, [&] { return Unit::Fold(prepared); }) {}

    // A long text that is counted in keeps its folded copy for the next search.
    Search(typename Unit::Counted& text, Text pattern)
        : Search(text.Prepared(), pattern, [&] { return text.Folded(Unit::Fold); }) {}

    // Gives `take` each match from `offset` on, left to right and none overlapping the one before, until it answers
    // false. `offset` is where a character begins. One search serves them all, since the finder offers every match.
    // The judge of a match is inlined into the search, which asks it at each one.
    template <typename Take>
    void Each(size_t offset, Take take) const {
        std::string_view text = text_;
        size_t length = MatchLength();
        PlainJudge<Take> plain{offset, length, take};
        if (!isShort_) {
            if (std::is_same_v<Unit, Bytes> || isPlain_) {
                finder_.Find(text, offset, plain);
                return;
            }
            EachWhole(offset, take);
            return;
        }
        // One byte alone is an ASCII character, or a byte that the forms counting bytes take alone, and each place
        // that holds it is a match of its own.
        if (length == 1) {
            for (size_t at = offset; (at = FindEitherByte(text, at, first_, firstOther_)) != kNoMatch; ++at) {
                if (!take(at)) return;
            }
            return;
        }
        // A short pattern folds byte by byte, so its matches are plain.
        std::string_view rest = pattern_.View().substr(1);
        for (size_t at = offset; (at = FindEitherByte(text, at, first_, firstOther_)) != kNoMatch; ++at) {
            if (text.size() - at < length) return;
            if (std::ranges::equal(text.substr(at + 1, rest.size()), rest, {}, FoldByte, FoldByte) && plain(at)) return;
        }
    }

    // A match of a pattern that is not plain counts only where it begins and ends with characters. Such a search
    // reads a folded copy of the text, which costs more than a call, and its judge is kept out of the plain ones.
    template <typename Take>
    [[gnu::noinline]] void EachWhole(size_t offset, Take take) const {
        std::string_view text = text_;
        size_t length = MatchLength();
        size_t start = offset, end = offset, free = offset;
        auto judge = [&](size_t match) __attribute__((always_inline)) {
            if (match < free) return false;
            start = Unit::Boundary(text, start, match);
            if (start != match) return false;
            end = Unit::Boundary(text, std::max(start, end), match + length);
            if (end != match + length) return false;
            free = end;
            return !take(match);
        };
        finder_.Find(text, offset, judge);
    }

    size_t From(size_t offset) const {
        size_t first = kNoMatch;
        Each(offset, [&](size_t match) {
            first = match;
            return false;
        });
        return first;
    }

    size_t EndOf(size_t match) const { return match + pattern_.Length(); }
    int32_t MatchLength() const { return pattern_.Length(); }

    int32_t CountUpTo(int32_t limit) const {
        int32_t count = 0;
        Each(0, [&](size_t) { return ++count < limit; });
        return count;
    }

private:
    // A plain match counts where it begins at or past the end of the one before. The judge keeps that end itself,
    // rather than in the caller, so that the search can hold it in a register.
    template <typename Take>
    struct PlainJudge {
        size_t free, length;
        Take take;
        [[gnu::always_inline]] bool operator()(size_t match) {
            if (match < free) return false;
            free = match + length;
            return !take(match);
        }
    };

    static constexpr int32_t kShortPattern = 8;  // bytes
    static constexpr int32_t kFewPlaces = 64;
    static uint8_t FoldByte(char byte) { return kFoldASCII[uint8_t(byte)]; }

    template <typename Fold>
    Search(Text prepared, Text pattern, Fold fold)
        : pattern_(Unit::Prepare(pattern)), text_(prepared.View()), finder_(Finder(prepared, fold)) {}

    // Where folding goes byte by byte, the finder folds the text and the pattern as it reads them, rather than copies
    // being made.
    template <typename Fold>
    BytePattern Finder(Text prepared, Fold fold) {
        // A pattern longer than the text matches nowhere, and then neither is folded.
        if (pattern_.Length() > prepared.Length()) return BytePattern();
        bool byBytes = Unit::FoldsByBytes(pattern_.View());
        isPlain_ = byBytes;
        if (!byBytes) {
            folded_ = fold();
            text_ = folded_.View();
            pattern_ = Unit::Fold(pattern_);
        }
        // A short pattern that folds byte by byte, as most are, is compared whole at each place where its first byte
        // lies in either case, which costs less than making a finder: the search makes no more comparisons a byte of
        // text than the pattern has bytes. Over many places the finder is quicker, as it passes most of them sixteen
        // at a time by their first and last bytes, unless the pattern is one byte and each place found is a match.
        bool isFewPlaces = prepared.Length() - pattern_.Length() < kFewPlaces;
        bool isShort = pattern_.Length() == 1 || (pattern_.Length() <= kShortPattern && isFewPlaces);
        if (byBytes && !pattern_.IsEmpty() && isShort) {
            first_ = pattern_.View()[0];
            firstOther_ = OtherCase(first_);
            isShort_ = true;
            return BytePattern();
        }
        // Without a letter the pattern's images are its own bytes, and the finder needs no map.
        bool hasLetter = std::ranges::any_of(pattern_.View(), IsASCIILetter);
        return BytePattern(pattern_.View(), byBytes && hasLetter ? &kFoldASCII : nullptr);
    }

    CountedString pattern_;
    CountedString folded_;   // the text, where the search reads it in upper case
    std::string_view text_;  // the text as the search reads it, which the caller holds
    // Every match of a pattern that folds byte by byte begins and ends where characters do: its bytes are ASCII, or
    // the unit counts bytes, and an ASCII byte is a character of its own.
    bool isPlain_ = false;
    bool isShort_ = false;
    char first_ = 0, firstOther_ = 0;  // the first byte of a short pattern, in either case
    BytePattern finder_;
};

// The search begins at the start's place in the whole text, and what lies before the match is counted from there.
template <typename Unit>
int32_t InStrIn(typename Unit::Counted& text, int32_t start, Text pattern) {
    CharacterPlace from = text.Locate(std::max(start, 1) - 1);
    char first = pattern.View()[0];
    size_t match = IsLoneByte<Unit>(pattern) ? FindEitherByte(text.View(), from.byte, first, OtherCase(first))
                                             : Search<Unit>(text, pattern).From(from.byte);
    return match == kNoMatch ? 0 : 1 + text.CharacterAt(from, match);
}

// The commonest search, for a separator from a place among the ASCII at the text's start, needs nothing more of the
// text unless it finds the separator past that ASCII, where the characters before it are counted as any search counts
// them. A short text is read whole, as its separator mostly lies within it, and a longer one as far as the start.
template <typename Unit>
int32_t InStr(int32_t start, Text argument, Text pattern) {
    if (argument.IsEmpty()) return 0;
    if (pattern.IsEmpty()) return start;
    if constexpr (std::is_same_v<Unit, Characters>) {
        int32_t place = std::max(start, 1) - 1;
        uint32_t reach = std::max<uint32_t>(place, CharacterIndex::kLongestReadAtOnce);
        KnownStart known = CountedText::StartOf(argument, reach);
        int32_t from = std::min(place, known.ascii);
        if (known.Covers(place) && IsLoneByte<Unit>(pattern)) {
            char first = pattern.View()[0];
            size_t match = FindEitherByte(known.utf8->View(), from, first, OtherCase(first));
            if (match == kNoMatch) return 0;
            if (match <= size_t(known.ascii)) return 1 + match;
            return [&]() __attribute__((noinline)) {
                return 1 + CountedText(argument, known).CharacterAt({from, from}, match);
            }
            ();
        }
        return [&]() __attribute__((noinline)) {
            CountedText text(argument, known);
            return InStrIn<Unit>(text, start, pattern);
        }
        ();
    } else {
        typename Unit::Counted text(argument);
        return InStrIn<Unit>(text, start, pattern);
    }
}

int32_t CountFields(Text text, Text delimiter) {
    return text.IsEmpty() ? 0 : Search<Characters>(Characters::Prepare(text), delimiter).CountUpTo(INT32_MAX) + 1;
}

CountedString NthField(Text argument, Text delimiter, int32_t n) {
    if (n < 1 || delimiter.IsEmpty()) return {};
    CountedString text = Characters::Prepare(argument);
    Search<Characters> search(text, delimiter);
    for (size_t start = 0;; --n) {
        size_t match = search.From(start);
        if (n == 1) {
            std::string_view field = text.View().substr(start, match - start);
            return Made({field, text.Encoding()}, field.size());
        }
        if (match == kNoMatch) return {};
        start = search.EndOf(match);
    }
}

template <typename Unit, int32_t kMostMatches>
CountedString Replace(Text argument, Text old, Text newText) {
    CountedString text = Unit::Prepare(argument);
    CountedString replacement = Unit::Prepare(newText);
    Search<Unit> search(text, old);
    int32_t matches = search.CountUpTo(kMostMatches);
    if (matches == 0) return text;

    int64_t length = text.Length() + int64_t{matches} * (replacement.Length() - search.MatchLength());
    CountedString result;
    result.Allocate(length);
    if (result.IsEmpty()) return Made(result, length);
    result.SetEncoding(CombineTextEncodings(text.Encoding(), replacement.Encoding()));

    char* out = result.WritableAt(0);
    size_t rest = 0;
    search.Each(0, [&](size_t match) {
        out = std::ranges::copy(text.View().substr(rest, match - rest), out).out;
        out = std::ranges::copy(replacement.View(), out).out;
        rest = search.EndOf(match);
        return --matches > 0;
    });
    std::ranges::copy(text.View().substr(rest), out);
    return result;
}

CountedString LTrim(Text argument) {
    CountedString text = Characters::Prepare(argument);
    std::string_view kept = text.View();
    for (std::string_view rest = kept; !rest.empty() && IsWhiteSpace(TakeCharacter(rest));) kept = rest;
    return Made(SubstringRight(text, kept.size()), kept.size());
}

CountedString RTrim(Text argument) {
    CountedString text = Characters::Prepare(argument);
    int32_t end = 0;
    for (std::string_view rest = text.View(); !rest.empty();) {
        if (!IsWhiteSpace(TakeCharacter(rest))) end = text.Length() - rest.size();
    }
    return Made(SubstringLeft(text, end), end);
}

CountedString Trim(Text text) { return RTrim(LTrim(text)); }

CountedString Uppercase(Text text) { return Characters::Fold(Characters::Prepare(text)); }
CountedString Lowercase(Text text) { return ChangeCharacters(Characters::Prepare(text), ToLowerCase); }

CountedString Titlecase(Text text) {
    return ChangeCharacters(Characters::Prepare(text), [atWordStart = true](char32_t character) mutable {
        return std::exchange(atWordStart, IsWhiteSpace(character)) ? ToUpperCase(character) : ToLowerCase(character);
    });
}

int CompareBytes(Text a, Text b) { return std::clamp(a.View().compare(b.View()), -1, 1); }

// Mode 0 goes by bytes. In any other, letter case only breaks a tie, and the small letter comes first.
int32_t StrComp(Text a, Text b, int32_t mode) {
    if (mode == 0) return CompareBytes(a, b);
    int order = CompareBytes(Lowercase(a), Lowercase(b));
    return order != 0 ? order : CompareBytes(Characters::Prepare(b), Characters::Prepare(a));
}

}  // namespace

void ProvideTextBuiltins(Host& host) {
    host.Provide("StringDBCSAsc", AsEntry<Asc>);
    host.Provide("StringDBCSChr", AsEntry<Chr>);
    host.Provide("StringDBCSLen", AsEntry<Len<Characters>>);
    host.Provide("StringDBCSLeft", AsEntry<Left<Characters>>);
    host.Provide("StringDBCSRight", AsEntry<Right<Characters>>);
    host.Provide("StringDBCSMid2", AsEntry<MidToEnd<Characters>>);
    host.Provide("StringDBCSMid3", AsEntry<Mid<Characters>>);
    host.Provide("StringDBCSInStr", AsEntry<InStr<Characters>>);
    host.Provide("StringReplace", AsEntry<Replace<Characters, 1>>);
    host.Provide("StringReplaceAll", AsEntry<Replace<Characters, INT32_MAX>>);

    host.Provide("StringAsc", AsEntry<AscB>);
    host.Provide("StringChr", AsEntry<ChrB>);
    host.Provide("StringLen", AsEntry<Len<Bytes>>);
    host.Provide("StringLeft", AsEntry<Left<Bytes>>);
    host.Provide("StringRight", AsEntry<Right<Bytes>>);
    host.Provide("StringMid2", AsEntry<MidToEnd<Bytes>>);
    host.Provide("StringMid3", AsEntry<Mid<Bytes>>);
    host.Provide("StringInStr", AsEntry<InStr<Bytes>>);
    host.Provide("StringReplaceB", AsEntry<Replace<Bytes, 1>>);
    host.Provide("StringReplaceAllB", AsEntry<Replace<Bytes, INT32_MAX>>);

    host.Provide("StringCountFields", AsEntry<CountFields>);
    host.Provide("StringNthField", AsEntry<NthField>);
    host.Provide("runLTrim", AsEntry<LTrim>);
    host.Provide("runRTrim", AsEntry<RTrim>);
    host.Provide("runTrim", AsEntry<Trim>);
    host.Provide("StringUCase", AsEntry<Uppercase>);
    host.Provide("StringLCase", AsEntry<Lowercase>);
    host.Provide("StringTitleCase", AsEntry<Titlecase>);
    host.Provide("StringStrCompare", AsEntry<StrComp>);
}

}  // namespace qz::standin
