// Finding one text in another without regard to letter case, and what rests on that: fields and replacement. Matches
// are taken from left to right and never overlap, and only the argument is searched, never what was put into it.
#include <algorithm>

#include "core/FindBytes.h"
#include "core/SmallBlockPool.h"
#include "runtime/text/CodePageTables.h"
#include "runtime/text/SystemTextFunctions.h"

namespace qz::runtime {
namespace {

constexpr int32_t kNoMatch = -1;

// The matches of a pattern, which is not empty, in one text.
class Search {
public:
    // A double-byte code page has no case table, so both texts are raised here, once for all the matches. A pattern
    // longer than the text matches nowhere, and is not even looked at.
    Search(TextFunctions& functions, const CountedString& text, const CountedString& pattern)
        : doubleByte_(BuildCodePageTables()),
          text_(doubleByte_ ? functions.Uppercase(text) : text),
          pattern_(doubleByte_ ? functions.Uppercase(pattern) : pattern),
          finder_(pattern_.Length() <= text_.Length() ? pattern_.View() : std::string_view(),
                  doubleByte_ ? nullptr : &UpperCaseMap) {}

    // The byte offset of the first match at or after `offset`, which is taken for the start of a character. A match
    // counts only where a character starts, so a trail byte is never taken for a letter.
    int32_t FindOffset(int32_t offset) const {
        std::string_view text = text_.View();
        size_t character = offset;
        auto startsCharacter = [&](size_t match) {
            while (character < match) character += CharacterSize(text[character]);
            return character == match;
        };
        size_t match = finder_.Find(text, offset, startsCharacter);
        return match == BytePattern::kNoMatch ? kNoMatch : static_cast<int32_t>(match);
    }

private:
    bool doubleByte_;
    CountedString text_;
    CountedString pattern_;  // empty when there was no memory to raise it, and then nothing matches
    BytePattern finder_;
};

// Joins pieces as bytes, in the scratch buffer. The result is untagged.
class ByteJoiner {
public:
    void Add(const CountedString& text, int32_t start, int32_t end) {
        if (failed_ || start == end) return;
        uint32_t needed = length_ + (end - start);
        if (needed > room_) {
            room_ = std::max(needed, 2 * length_);
            buffer_ = TextScratchBuffer(room_, length_ > 0);
            failed_ = !buffer_;
            if (failed_) return;
        }
        CopyBytes(buffer_ + length_, text.CString() + start, end - start);
        length_ = needed;
    }

    CountedString Result() const {
        return failed_ ? CountedString() : CountedString({buffer_, length_}, UnknownEncoding);
    }

private:
    char* buffer_ = nullptr;
    uint32_t room_ = 0;
    uint32_t length_ = 0;
    bool failed_ = false;
};

// Joins pieces with Concatenate, which reconciles their encodings. Adding each piece to the whole would copy the whole
// each time, so runs of equal rank are merged as the carries of a binary counter are.
class EncodingJoiner {
public:
    void Add(const CountedString& text, int32_t start, int32_t end) {
        CountedString run = Substring(text, start, end - start);
        size_t rank = 0;
        for (uint32_t carry = count_++; carry & 1; carry >>= 1) run = Join(std::exchange(runs_[rank++], {}), run);
        runs_[rank] = run;
    }

    CountedString Result() {
        CountedString result;
        for (const CountedString& run : runs_) result = Join(run, result);
        return failed_ ? CountedString() : result;
    }

private:
    CountedString Join(const CountedString& a, const CountedString& b) {
        CountedString joined = Concatenate(a, b);
        failed_ |= joined.IsEmpty() && !a.IsEmpty();
        return joined;
    }

    std::array<CountedString, 32> runs_;
    uint32_t count_ = 0;
    bool failed_ = false;
};

enum class Matches { First, All };

struct Replacement {
    template <typename Joiner>
    CountedString Assemble(const Search& search, int32_t match) const {
        Joiner joiner;
        int32_t rest = 0;
        for (; match != kNoMatch; match = matches == Matches::All ? search.FindOffset(rest) : kNoMatch) {
            joiner.Add(text, rest, match);
            joiner.Add(replacement, 0, replacement.Length());
            rest = match + old.Length();
        }
        joiner.Add(text, rest, text.Length());
        return joiner.Result();
    }

    CountedString Apply(TextFunctions& functions) const {
        if (old.IsEmpty()) return text;
        Search search(functions, text, old);
        int32_t match = search.FindOffset(0);
        if (match == kNoMatch && matches == Matches::First) return text;
        return BuildCodePageTables() ? Assemble<EncodingJoiner>(search, match) : Assemble<ByteJoiner>(search, match);
    }

    const CountedString& text;
    const CountedString& old;
    const CountedString& replacement;
    Matches matches;
};

}  // namespace

int32_t SystemTextFunctions::InStr(int32_t start, Text text, Text pattern) {
    if (text.IsEmpty()) return 0;
    bool doubleByte = BuildCodePageTables();
    int32_t position = doubleByte ? DBCSCharStart(text, start) : start;
    if (!pattern.IsEmpty()) position = Search(*this, text, pattern).FindOffset(std::max(position, 1) - 1) + 1;
    return doubleByte ? SystemTextFunctions::Len(SubstringLeft(text, position)) : position;
}

int32_t SystemTextFunctions::InStr(Text text, Text pattern) { return InStr(1, text, pattern); }

int32_t SystemTextFunctions::CountFields(Text text, Text delimiter) {
    if (text.IsEmpty()) return 0;
    if (delimiter.IsEmpty()) return 1;

    Search search(*this, text, delimiter);
    int32_t count = 1;
    for (int32_t at = search.FindOffset(0); at != kNoMatch; at = search.FindOffset(at + delimiter.Length())) ++count;
    return count;
}

CountedString SystemTextFunctions::NthField(Text text, Text delimiter, int32_t n) {
    if (n < 1 || delimiter.IsEmpty()) return {};

    Search search(*this, text, delimiter);
    int32_t start = 0;
    int32_t end = search.FindOffset(0);
    for (; n > 1; --n) {
        if (end == kNoMatch) return {};
        start = end + delimiter.Length();
        end = search.FindOffset(start);
    }
    return end == kNoMatch ? SubstringFrom(text, start) : Substring(text, start, end - start);
}

CountedString SystemTextFunctions::Replace(Text text, Text old, Text replacement) {
    return Replacement{text, old, replacement, Matches::First}.Apply(*this);
}

CountedString SystemTextFunctions::ReplaceAll(Text text, Text old, Text replacement) {
    return Replacement{text, old, replacement, Matches::All}.Apply(*this);
}

}  // namespace qz::runtime
