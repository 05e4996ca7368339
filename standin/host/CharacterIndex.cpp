#include "standin/host/CharacterIndex.h"

#include "standin/host/CountedText.h"

#include <algorithm>

#include "standin/host/Host.h"
#include "standin/host/Unicode.h"

namespace qz::standin {
namespace {

constexpr bool IsTrailByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Where the character that ends at `end` begins, `end` being where one begins or the end of the text.
//
// A byte that is not a trail byte always begins a character, as only trail bytes are ever taken into another's. So the
// character before `end` begins at the nearest such byte, if that byte and the trail bytes after it up to `end` make
// one character; otherwise the last byte is a character of its own. No character is longer than kLongestCharacter.
int32_t StartBefore(std::string_view text, int32_t end) {
    if (!IsTrailByte(text[end - 1])) return end - 1;
    for (int32_t lead = end - 2; lead >= std::max(0, end - kLongestCharacter); --lead) {
        if (IsTrailByte(text[lead])) continue;
        std::string_view rest = text.substr(lead);
        TakeCharacter(rest);
        return int32_t(text.size() - rest.size()) == end ? lead : end - 1;
    }
    return end - 1;
}

// Takes up to `most` characters from the start of the text, and gives how many it took. A run of ASCII is counted at
// once; in a text of other characters the next is mostly not ASCII, and is taken without asking.
int64_t TakeCharacters(std::string_view& rest, int64_t most) {
    int64_t count = 0;
    while (count < most && !rest.empty()) {
        if (!IsASCII(uint8_t(rest.front()))) {
            TakeCharacter(rest);
            ++count;
            continue;
        }
        size_t plain = CountLeadingASCII(rest.substr(0, std::min<int64_t>(most - count, rest.size())));
        count += plain;
        rest.remove_prefix(plain);
    }
    return count;
}

}  // namespace

// A conversion that failed leaves the text empty, and is tried again at the next call, as it would have been.
void CountedText::Prepare(const CountedString& text, bool isLong) {
    if (!IsUTF8(text)) converted_ = text.ToUTF8();
    const CountedString& utf8 = IsUTF8(text) ? text : converted_;
    if (isLong && !utf8.IsEmpty()) return Take(index_.Keep(text, utf8));
    if (utf8.Length() > CharacterIndex::kLongestReadAtOnce) return Own(utf8, 0, false);
    int32_t ascii = CountLeadingASCII(utf8.View());
    index_.Visit(ascii);
    Own(utf8, ascii, true);
}

// The known places are the ASCII at the start, the last answers and the end; the nearest on either side is counted
// from.
CharacterPlace CountedText::LocatePastASCII(int64_t character) {
    KnownPlaces& known = *places_;
    if (ExtendASCII(character)) return {character, int32_t(character)};
    if (known.characters >= 0 && character >= known.characters) return {known.characters, int32_t(View().size())};

    constexpr int64_t kNowhere = INT64_MAX;
    CharacterPlace before{known.ascii, known.ascii};
    CharacterPlace after{kNowhere, 0};
    if (known.characters >= 0) after = {known.characters, int32_t(View().size())};
    for (const CharacterPlace& mark : known.marks) {
        if (mark.character <= character && mark.character > before.character) before = mark;
        if (mark.character > character && mark.character < after.character) after = mark;
    }
    bool isNearerAfter = after.character != kNowhere && after.character - character < character - before.character;
    CharacterPlace place = isNearerAfter ? Backwards(after, character) : Forwards(before, character);
    Mark(place);
    return place;
}

// Where nothing is known of the end, the count goes back from it until it reaches a place whose number is known, and
// the text's count is then known as well.
int32_t CountedText::ByteOfLast(int64_t count) {
    KnownPlaces& known = *places_;
    std::string_view text = View();
    if (known.characters >= 0) return Locate(known.characters - count).byte;

    int32_t byte = text.size();
    for (int64_t steps = 0;; ++steps) {
        if (byte <= known.ascii) {
            known.characters = byte + steps;
            break;
        }
        auto mark = std::ranges::find(known.marks, byte, &CharacterPlace::byte);
        if (mark != std::end(known.marks)) {
            known.characters = mark->character + steps;
            break;
        }
        if (steps == count) return byte;
        int32_t start = StartBefore(text, byte);
        index_.Visit(byte - start);
        byte = start;
    }
    return Locate(known.characters - count).byte;
}

int64_t CountedText::CharacterPastASCII(CharacterPlace from, int32_t byte) {
    KnownPlaces& known = *places_;
    if (from.byte < known.ascii) from = {known.ascii, known.ascii};
    std::string_view rest = View().substr(from.byte, byte - from.byte);
    index_.Visit(rest.size());
    int64_t character = from.character + TakeCharacters(rest, INT64_MAX);
    Mark({character, byte});
    return character;
}

// Reads on through the ASCII at the start past the character, and says whether that is all ASCII. It reads at least
// as far again as it knew, so that a walk forward reads on a few times in all, and never more than twice as far as
// it was asked.
bool CountedText::ExtendASCII(int64_t character) {
    KnownPlaces& known = *places_;
    if (known.asciiEnds) return false;
    std::string_view text = View();
    int32_t limit = std::min<int64_t>(std::max<int64_t>(character, 2 * int64_t{known.ascii}), text.size());
    int32_t more = CountLeadingASCII(text.substr(known.ascii, limit - known.ascii));
    index_.Visit(more);
    known.ascii += more;
    if (known.ascii == int32_t(text.size())) known.characters = known.ascii;
    known.asciiEnds = known.ascii < limit || known.characters >= 0;
    return character <= known.ascii;
}

CharacterPlace CountedText::Forwards(CharacterPlace from, int64_t character) {
    std::string_view text = View();
    std::string_view rest = text.substr(from.byte);
    int64_t count = from.character + TakeCharacters(rest, character - from.character);
    int32_t byte = text.size() - rest.size();
    index_.Visit(byte - from.byte);
    if (rest.empty()) places_->characters = count;
    return {count, byte};
}

CharacterPlace CountedText::Backwards(CharacterPlace from, int64_t character) {
    std::string_view text = View();
    CharacterPlace place = from;
    for (; place.character > character; --place.character) place.byte = StartBefore(text, place.byte);
    index_.Visit(from.byte - place.byte);
    return place;
}

// The ASCII at the start needs no mark.
void CountedText::Mark(CharacterPlace place) {
    KnownPlaces& known = *places_;
    if (place.byte <= known.ascii || place.character == known.marks[KnownPlaces::kMarks - 1].character) return;
    std::shift_left(std::begin(known.marks), std::end(known.marks), 1);
    known.marks[KnownPlaces::kMarks - 1] = place;
}

KnownText* CharacterIndex::Keep(const CountedString& text, CountedString utf8) {
    KnownText& entry = *std::ranges::min_element(entries_, {}, &KnownText::lastUse);
    entry = KnownText();
    entry.text = text;
    entry.encoding = text.Encoding();
    entry.utf8 = std::move(utf8);
    entry.lastUse = ++uses_;
    return &entry;
}

void CharacterIndex::LetGo(const StringStorage* string) {
    for (KnownText& entry : entries_) {
        if (entry.text.Storage() == string || entry.utf8.Storage() == string) entry = KnownText();
    }
}

void CharacterIndex::LetGoOfTheUnheld() {
    for (KnownText& entry : entries_) {
        if (StringStorage* text = entry.text.Storage(); text && text->referenceCount == Holds(text))
            entry = KnownText();
    }
}

}  // namespace qz::standin
