// Where the characters of a text begin, for the text functions that count them.
//
// A script that walks a text calls a text function at each step, and names a character by its number. Counting from
// the start at every call would make the walk cost the square of the text. So the host keeps, for the few long texts
// that it was asked about last, what it has learnt of each: how many bytes at its start are ASCII, how many
// characters it holds once that is known, where its last answers lay, the text in UTF-8 where it came in another
// encoding, and in upper case where a search has needed it so. A call then counts from the nearest place known,
// forwards or back, and a walk costs what it walks.
//
// What is kept stays true because each entry holds a reference to its text, and a record with more than one holder is
// never written. Only the tag can change under it, as the host's entry that sets one writes it in place, so an entry
// is for one tag. The ledger lets go of the strings that nobody else holds, and leaves the entries' references out of
// that, so that its counts and its sweeps stay as they were; a text that only the entries hold goes when a sweep
// begins.
#pragma once

#include <string_view>

#include "core/string.h"

namespace qz::standin {

inline bool IsUTF8(const CountedString& text) {
    return text.Encoding() == UTF8Encoding || text.Encoding() == ASCIIEncoding;
}

// The text as the forms that count characters read it: empty where a conversion fails.
[[gnu::always_inline]] inline CountedString InUTF8(const CountedString& text) {
    return IsUTF8(text) ? text : text.ToUTF8();
}

// A character's number, from 0, and the byte at which it begins.
struct CharacterPlace {
    int64_t character = 0;
    int32_t byte = 0;
};

// Where the characters of one text are known to begin.
struct KnownPlaces {
    static constexpr int kMarks = 2;  // a search's start and its match, or a piece's two ends

    int32_t ascii = 0;                  // bytes at the start known to be ASCII
    bool asciiEnds = false;             // whether the byte after those is known not to be
    int64_t characters = -1;            // in the whole text, once it has been counted to its end
    CharacterPlace marks[kMarks] = {};  // where the last answers past the ASCII lay, the latest last
};

// What is known of one text.
struct KnownText {
    CountedString text;  // the text as it was given, which the entry is for
    TextEncoding encoding = UTF8Encoding;
    CountedString utf8;    // the same text, converted where it came in another encoding
    CountedString folded;  // in the upper case in which a search reads it, once one has needed that
    KnownPlaces places;
    uint64_t lastUse = 0;
};

// The table of long texts, one for the host.
class CharacterIndex {
public:
    static constexpr int kEntries = 4;

    // Below this a text is counted afresh at every call, which reads a kilobyte at most. A text that the
    // plug-in made and dropped while the index kept it is freed by the host, and its record then stays among the host's
    // free blocks rather than the plug-in's, so keeping short texts, as a loop makes and reads them by the million,
    // would have the plug-in take new memory at every turn. A long one's record is a small part of it, and its
    // bytes come from the heap that both share.
    static constexpr int32_t kShortestKept = 1024;  // bytes

    // A text this short is read for its ASCII whole at once, as most of it is asked for.
    static constexpr int32_t kLongestReadAtOnce = 64;  // bytes

    // The entry for the text, or null. Every call that counts in a long text asks, so this is inlined. A walk asks
    // for the same text over and over, and the entry used last is still the one used last without a new number.
    KnownText* Find(const CountedString& text) {
        for (KnownText& entry : entries_) {
            if (entry.text.Storage() != text.Storage() || entry.encoding != text.Encoding()) continue;
            if (entry.lastUse != uses_) entry.lastUse = ++uses_;
            return &entry;
        }
        return nullptr;
    }

    // Takes the text into the entry used least lately, with its UTF-8.
    KnownText* Keep(const CountedString& text, CountedString utf8);

    // The references that the entries hold to the string, which the ledger leaves out when it asks who holds it. It
    // asks of every string that it judges while a script holds it, so this is inlined.
    uint32_t Holds(const StringStorage* string) const {
        uint32_t count = 0;
        for (const KnownText& entry : entries_)
            count += (entry.text.Storage() == string) + (entry.utf8.Storage() == string);
        return count;
    }

    // Lets go of the entries that hold the string.
    void LetGo(const StringStorage* string);

    // Lets go of the texts that nobody else holds, as a plug-in may have dropped them.
    void LetGoOfTheUnheld();

    // The bytes that the counting and the folding have read, for the tests of what a walk costs.
    uint64_t BytesVisited() const { return visited_; }
    void Visit(size_t bytes) { visited_ += bytes; }

private:
    KnownText entries_[kEntries];
    uint64_t uses_ = 0;
    uint64_t visited_ = 0;
};

}  // namespace qz::standin
