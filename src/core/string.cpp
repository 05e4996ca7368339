#include "core/string.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/Assertion.h"
#include "core/CaseFolding.h"
#include "core/FailedAllocation.h"
#include "core/FoldedComparison.h"
#include "core/SmallBlockPool.h"
#include "core/TextEncodingUtil.h"

namespace qz {
namespace {

constexpr char kUnit[] = "string";

constexpr int32_t kBufferOverhead = 2;  // the length byte and the NUL
constexpr int32_t kMaxLength = INT32_MAX - kBufferOverhead;

// The string routines are the ones that scripts call at nearly every step, and most of their texts are a few bytes
// long, so the common way through each of them takes no call: the pool's own way is expanded here, and so are the
// copies.
//
// Null for no bytes, for more than a string can hold, and when memory has run out, which is noted.
[[gnu::always_inline]] inline StringStorage* NewStorage(size_t length, TextEncoding encoding) {
    if (length - 1 >= size_t{kMaxLength}) return nullptr;

    auto size = static_cast<int32_t>(length);
    int32_t capacity = size + kBufferOverhead;
    auto* buffer = static_cast<char*>(SmallBlockAlloc(capacity));
    auto* storage = buffer ? static_cast<StringStorage*>(SmallBlockAlloc(sizeof(StringStorage))) : nullptr;
    if (!storage) [[unlikely]] {
        SmallBlockFree(buffer, capacity);
        NoteFailedAllocation();
        return nullptr;
    }

    buffer[0] = static_cast<char>(std::min<int32_t>(size, UINT8_MAX));
    buffer[capacity - 1] = '\0';
    *storage = {1, buffer, static_cast<uint32_t>(capacity), size, encoding};
    return storage;
}

// The same, for a length that may lie outside the range of a string.
StringStorage* NewStorageInRange(int64_t length, TextEncoding encoding) {
    return length > 0 && length <= kMaxLength ? NewStorage(length, encoding) : nullptr;
}

// A call of the C library's copy costs more than copying a few bytes: up to sixty-four go as moves of a fixed size,
// the last of which overlaps the one before it where the piece is shorter.
template <size_t kSize>
[[gnu::always_inline]] inline void CopyEnds(char* destination, std::string_view piece) {
    std::memcpy(destination, piece.data(), kSize);
    std::memcpy(destination + piece.size() - kSize, piece.data() + piece.size() - kSize, kSize);
}

constexpr size_t kLongestCopiedInPlace = 64;

[[gnu::always_inline]] inline void CopyPiece(char* destination, std::string_view piece) {
    constexpr size_t kBlock = 16;
    size_t size = piece.size();
    if (size > kLongestCopiedInPlace) [[unlikely]] {
        std::memcpy(destination, piece.data(), size);
    } else if (size > kBlock) {
        for (size_t at = 0; at + kBlock < size; at += kBlock) std::memcpy(destination + at, piece.data() + at, kBlock);
        std::memcpy(destination + size - kBlock, piece.data() + size - kBlock, kBlock);
    } else if (size >= 8) {
        CopyEnds<8>(destination, piece);
    } else if (size >= 4) {
        CopyEnds<4>(destination, piece);
    } else if (size >= 2) {
        CopyEnds<2>(destination, piece);
    } else if (size == 1) {
        destination[0] = piece[0];
    }
}

[[gnu::always_inline]] inline StringStorage* Copy(std::string_view bytes, TextEncoding encoding) {
    StringStorage* storage = NewStorage(bytes.size(), encoding);
    if (storage) CopyPiece(storage->buffer + 1, bytes);
    return storage;
}

[[gnu::always_inline]] inline StringStorage* JoinInline(std::string_view a, std::string_view b, TextEncoding encoding) {
    size_t length = a.size() + b.size();
    if (length < a.size()) return nullptr;  // past what an address can count
    StringStorage* storage = NewStorage(length, encoding);
    if (storage) {
        CopyPiece(storage->buffer + 1, a);
        CopyPiece(storage->buffer + 1 + a.size(), b);
    }
    return storage;
}

// For the joins that scripts make less often, which share this one copy.
StringStorage* Join(std::string_view a, std::string_view b, TextEncoding encoding) {
    return JoinInline(a, b, encoding);
}

std::string_view ViewOf(const StringStorage* storage) {
    return storage ? std::string_view(storage->buffer + 1, storage->length) : std::string_view();
}
int32_t LengthOf(const StringStorage* storage) { return storage ? storage->length : 0; }
TextEncoding EncodingOf(const StringStorage* storage) { return storage ? storage->encoding : ASCIIEncoding; }

// Whether ReconcileTextEncodings would leave both texts as they are, as it does for nearly every pair that meets: a
// literal, which is ASCII, with a text of the host's, or an untagged text with any other.
bool MeetAsTheyStand(const StringStorage* a, const StringStorage* b) {
    TextEncoding first = EncodingOf(a);
    TextEncoding second = EncodingOf(b);
    return LengthOf(a) == 0 || LengthOf(b) == 0 || first == UnknownEncoding || second == UnknownEncoding ||
           CombineTextEncodings(first, second) != UnknownEncoding;
}

[[gnu::noinline]] StringStorage* JoinConverted(StringStorage* a, StringStorage* b) {
    CountedString first = CountedString::Share(a);
    CountedString second = CountedString::Share(b);
    TextEncoding encoding = ReconcileTextEncodings(first, second);
    return Join(first.View(), second.View(), encoding);
}

// In any other encoding the accented letters of CaseFoldTable are unrelated characters, or parts of them.
bool FoldsAsMacRoman(TextEncoding encoding) {
    return encoding == MacRomanEncoding || encoding == ASCIIEncoding || encoding == UnknownEncoding;
}

[[gnu::always_inline]] inline int CompareAsTheyStand(std::string_view a, TextEncoding aEncoding, std::string_view b,
                                                     TextEncoding bEncoding) {
    if (FoldsAsMacRoman(aEncoding) && FoldsAsMacRoman(bEncoding)) return CompareFoldedBytes<Folding::MacRoman>(a, b);
    if (aEncoding == UTF16Encoding && bEncoding == UTF16Encoding) return CompareUTF16IgnoringASCIICase(a, b);
    return CompareFoldedBytes<Folding::ASCII>(a, b);
}

[[gnu::noinline]] int CompareConverted(StringStorage* a, StringStorage* b) {
    CountedString first = CountedString::Share(a);
    CountedString second = CountedString::Share(b);
    ReconcileTextEncodings(first, second);
    return CompareAsTheyStand(first.View(), first.Encoding(), second.View(), second.Encoding());
}

template <typename... Arguments>
CountedString NumberToString(Arguments... arguments) {
    char text[32];
    return {{text, std::to_chars(std::begin(text), std::end(text), arguments...).ptr}, ASCIIEncoding};
}

}  // namespace

void StringStorage::Free(StringStorage* storage) {
    SmallBlockFree(storage->buffer, storage->capacity);
    SmallBlockFree(storage, sizeof(StringStorage));
}

CountedString::CountedString(std::string_view bytes, TextEncoding encoding) : storage_(Copy(bytes, encoding)) {}

std::string_view CountedString::UTF16Data() const {
    return Verify(IsEmpty() || Encoding() == UTF16Encoding, kUnit, 582) ? View() : std::string_view();
}

bool CountedString::IsASCII() const {
    return !IsUTF16Family(Encoding()) && std::ranges::all_of(View(), [](uint8_t byte) { return byte < 0x80; });
}

void CountedString::Allocate(int64_t length) { *this = Adopt(NewStorageInRange(length, UnknownEncoding)); }

void CountedString::SetBytes(std::string_view bytes) { *this = CountedString(bytes, UnknownEncoding); }

void CountedString::Unshare() {
    if (storage_ && storage_->referenceCount > 1) *this = CountedString(View(), Encoding());
}

char* CountedString::WritableAt(int32_t index) {
    static constinit char scratch = 0;
    Unshare();
    return storage_ ? storage_->buffer + 1 + index : &scratch;
}

void CountedString::SetEncoding(TextEncoding encoding) {
    Unshare();
    if (storage_) storage_->encoding = encoding;
}

void CountedString::Append(const CountedString& other) { *this = Concatenate(*this, other); }

void CountedString::AppendCString(const char* text) {
    if (*text) *this = Adopt(Join(View(), text, Encoding()));
}

int CompareRecords(StringStorage* a, StringStorage* b) {
    if (a == b) return 0;
    if (EncodingOf(a) != EncodingOf(b) && !MeetAsTheyStand(a, b)) return CompareConverted(a, b);
    return CompareAsTheyStand(ViewOf(a), EncodingOf(a), ViewOf(b), EncodingOf(b));
}

// Texts that fold through the table meet as they stand and are compared so, whatever their tags. Any other tag is
// compared through FoldASCII with texts of the same tag, but with a text of another it may need converting, or be
// compared through the table.
std::optional<Folding> SharedFolding(std::span<StringStorage* const> records) {
    bool allThroughTheTable = true;
    bool oneEncoding = true;
    std::optional<TextEncoding> shared;
    for (StringStorage* record : records) {
        if (LengthOf(record) == 0) continue;
        allThroughTheTable = allThroughTheTable && FoldsAsMacRoman(record->encoding);
        oneEncoding = oneEncoding && record->encoding == shared.value_or(record->encoding);
        shared = record->encoding;
    }
    if (allThroughTheTable) return Folding::MacRoman;
    if (oneEncoding && shared != UTF16Encoding) return Folding::ASCII;
    return std::nullopt;
}

CountedString CountedString::ToUTF8() const {
    if (Encoding() == UTF16Encoding) return Adopt(ConvertStorageEncoding(storage_, UTF16Encoding, UTF8Encoding));
    return ConvertTextEncoding(*this, UTF8Encoding);
}

// Texts of two encodings meet when they are joined in a line of text and a literal, so the test of MeetAsTheyStand is
// taken here in one step: with both texts there, the two encodings combine, or one of them is untagged, which is what
// the join is tagged then and what CombineTextEncodings gives too.
StringStorage* JoinRecords(StringStorage* a, StringStorage* b) {
    TextEncoding encoding = a->encoding;
    if (b->encoding != encoding) {
        encoding = CombineTextEncodings(a->encoding, b->encoding);
        if (encoding == UnknownEncoding && a->encoding != UnknownEncoding && b->encoding != UnknownEncoding) {
            return JoinConverted(a, b);
        }
    }
    return JoinInline(ViewOf(a), ViewOf(b), encoding);
}

// Each join of two encodings settles the encoding for the next. When the texts share one, as nearly all do, a single
// block takes them all with the same result.
CountedString ConcatenateAll(std::initializer_list<CountedString> parts) {
    int64_t length = 0;
    int filled = 0;
    bool oneEncoding = true;
    TextEncoding encoding = UnknownEncoding;
    for (const CountedString& part : parts) {
        if (part.IsEmpty()) continue;
        if (filled++ == 0) encoding = part.Encoding();
        oneEncoding = oneEncoding && part.Encoding() == encoding;
        length += part.Length();
    }
    if (filled < 2 || !oneEncoding) {
        CountedString joined;
        for (const CountedString& part : parts) joined = Concatenate(joined, part);
        return joined;
    }

    StringStorage* storage = NewStorageInRange(length, encoding);
    if (storage) {
        char* end = storage->buffer + 1;
        for (const CountedString& part : parts) end = std::ranges::copy(part.View(), end).out;
    }
    return CountedString::Adopt(storage);
}

CountedString AppendByte(const CountedString& string, uint8_t byte) {
    TextEncoding encoding = byte < 0x80 ? CombineTextEncodings(string.Encoding(), ASCIIEncoding) : UnknownEncoding;
    char appended = static_cast<char>(byte);
    return CountedString::Adopt(Join(string.View(), {&appended, 1}, encoding));
}

// The piece's length is worked out within 32 bits, as a wider sum costs a cut of a few bytes much of its time: past
// the first byte, only the bytes that lie within the text count.
CountedString Substring(const CountedString& string, int32_t start, int32_t count) {
    int32_t length = string.Length();
    if (count <= 0 || start >= length) return {};
    if (start < 0) {
        count += start;  // a start before the text shortens the piece by as much, and both are within range
        start = 0;
        if (count <= 0) return {};
    }
    int32_t span = std::min(count, length - start);
    if (span == length && count == length) return string;
    return CountedString::Adopt(Copy(string.View().substr(start, span), string.Encoding()));
}

CountedString SubstringLeft(const CountedString& string, int32_t count) {
    return Substring(string, 0, std::min(count, string.Length()));
}

CountedString SubstringRight(const CountedString& string, int32_t count) {
    return SubstringFrom(string, string.Length() - std::max(count, 0));
}

CountedString SubstringFrom(const CountedString& string, int32_t start) {
    start = std::max(start, 0);
    return Substring(string, start, string.Length() - start);
}

CountedString IntegerToString(int32_t value) { return NumberToString(value); }

CountedString DoubleToString(double value, bool exponentForm) {
    constexpr int kPrecision = 6;
    auto form = exponentForm ? std::chars_format::scientific : std::chars_format::general;
    return NumberToString(value == 0 ? 0.0 : value, form, kPrecision);
}

}  // namespace qz
