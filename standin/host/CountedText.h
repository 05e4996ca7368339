// A text as one call of a text function counts its characters, through what the host's character index knows of it.
#pragma once

#include <algorithm>
#include <optional>

#include "standin/host/CharacterIndex.h"
#include "standin/host/Host.h"
#include "standin/host/Unicode.h"

namespace qz::standin {

// What a call knows of a text's start before it makes a CountedText: how many bytes there are ASCII, in a long text
// that the index knows, or in as much of a short one in UTF-8 as the call reaches, which is read then. Those characters
// are bytes, so a call that asks only of them, as most do, needs nothing more, and one that asks further goes on from
// here.
struct KnownStart {
    const CountedString* utf8 = nullptr;  // the text in UTF-8, or null where nothing is known at once
    KnownText* known = nullptr;           // the index's entry, for a long text
    int32_t ascii = 0;
    bool isAll = false;      // whether those are all the text's bytes
    bool asciiEnds = false;  // whether the byte after them is known not to be ASCII, for a short text

    // Whether the characters before `end` are bytes; past the end of a text of ASCII there are none.
    bool Covers(uint32_t end) const { return utf8 && (end <= uint32_t(ascii) || isAll); }
};

// A text as one call of a text function counts in it. A long one is looked up, or taken into the table in place of the
// one used least lately; a short one costs little to count and is known for the call alone. A call that counts in a
// text makes one of these, so the common case, a UTF-8 text whose places are known, copies and counts nothing: it
// reads the caller's text in place, which the caller holds until the call returns.
class CountedText {
public:
    explicit CountedText(const CountedString& text) : CountedText(text, StartOf(text)) {}
    CountedText(const CountedString& text, const KnownStart& start) : index_(Host::Current().Texts()) {
        if (start.known) {
            Take(start.known);
        } else if (start.utf8) {
            Own(*start.utf8, start.ascii, start.asciiEnds);
        } else {
            Prepare(text, text.Length() >= CharacterIndex::kShortestKept);
        }
    }
    CountedText(const CountedText&) = delete;
    CountedText& operator=(const CountedText&) = delete;

    // Every call that counts characters begins here, so this is inlined into each. A short text is read no further
    // than the call reaches, in bytes.
    [[gnu::always_inline]] static KnownStart StartOf(const CountedString& text, uint32_t reach = UINT32_MAX) {
        CharacterIndex& index = Host::Current().Texts();
        if (text.Length() >= CharacterIndex::kShortestKept) {
            KnownText* known = index.Find(text);
            if (!known) return {};
            int32_t ascii = known->places.ascii;
            return {&known->utf8, known, ascii, ascii == known->utf8.Length()};
        }
        if (!IsUTF8(text)) return {};
        std::string_view read = text.View().substr(0, std::min<uint32_t>(reach, text.Length()));
        int32_t ascii = IsShortASCII(read) ? read.size() : CountLeadingASCII(read);
        index.Visit(ascii);
        bool isAll = ascii == text.Length();
        return {&text, nullptr, ascii, isAll, isAll || ascii < int32_t(read.size())};
    }

    // The text in UTF-8.
    const CountedString& Prepared() const { return *prepared_; }
    std::string_view View() const { return view_; }

    // The place of the character with this number, or of the end where the text holds no more.
    CharacterPlace Locate(int64_t character) {
        character = std::max<int64_t>(character, 0);
        if (character <= places_->ascii) return {character, int32_t(character)};
        return LocatePastASCII(character);
    }

    // The byte at which the last `count` characters begin. Where nothing is known of the end, the count goes back from
    // it, and costs what the caller takes.
    int32_t ByteOfLast(int64_t count);

    // The number of the character that begins at `byte`, counted on from `from`, which lies before it.
    int64_t CharacterAt(CharacterPlace from, int32_t byte) {
        if (byte <= places_->ascii) return byte;
        return CharacterPastASCII(from, byte);
    }

    int64_t Count() {
        if (places_->characters >= 0) return places_->characters;
        return Locate(INT64_MAX).character;
    }

    // The text as `fold` makes it, which is made once for a long text.
    template <typename Fold>
    const CountedString& Folded(Fold fold) {
        CountedString& folded = known_ ? known_->folded : folded_;
        if (folded.IsEmpty()) {
            index_.Visit(Prepared().Length());
            folded = fold(Prepared());
        }
        return folded;
    }

private:
    void Take(KnownText* known) {
        known_ = known;
        prepared_ = &known->utf8;
        view_ = known->utf8.View();
        places_ = &known->places;
    }
    // A text known for the call alone, in UTF-8, with what has been read of the ASCII at its start.
    void Own(const CountedString& utf8, int32_t ascii, bool asciiEnds) {
        prepared_ = &utf8;
        view_ = utf8.View();
        KnownPlaces& own = own_.emplace();
        places_ = &own;
        own.ascii = ascii;
        own.asciiEnds = asciiEnds;
        if (own.ascii == utf8.Length()) own.characters = own.ascii;
    }
    void Prepare(const CountedString& text, bool isLong);
    CharacterPlace LocatePastASCII(int64_t character);
    int64_t CharacterPastASCII(CharacterPlace from, int32_t byte);
    CharacterPlace Forwards(CharacterPlace from, int64_t character);
    CharacterPlace Backwards(CharacterPlace from, int64_t character);
    bool ExtendASCII(int64_t character);
    void Mark(CharacterPlace place);

    CharacterIndex& index_;
    KnownText* known_ = nullptr;  // the table's entry, for a long text
    const CountedString* prepared_ = nullptr;
    std::string_view view_;
    KnownPlaces* places_ = nullptr;
    std::optional<KnownPlaces> own_;  // made only for a text known for the call alone
    CountedString converted_;         // a text known for the call alone, in UTF-8 where it came in another encoding
    CountedString folded_;            // and in upper case
};

}  // namespace qz::standin
