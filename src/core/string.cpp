#include "core/string.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/Assertion.h"
#include "core/CaseFolding.h"
#include "core/FailedAllocation.h"
#include "core/SmallBlockPool.h"
#include "core/TextEncodingUtil.h"

namespace qz {
namespace {

constexpr char kUnit[] = "string";

constexpr int32_t kBufferOverhead = 2;  // the length byte and the NUL
constexpr int32_t kMaxLength = INT32_MAX - kBufferOverhead;

StringStorage* NewStorage(int64_t length, TextEncoding encoding) {
    if (length <= 0 || length > kMaxLength) return nullptr;

    int32_t capacity = length + kBufferOverhead;
    auto* buffer = static_cast<char*>(SmallBlockAlloc(capacity));
    auto* storage = buffer ? static_cast<StringStorage*>(SmallBlockAlloc(sizeof(StringStorage))) : nullptr;
    if (!storage) {
        SmallBlockFree(buffer, capacity);
        NoteFailedAllocation();
        return nullptr;
    }

    buffer[0] = static_cast<char>(std::min<int64_t>(length, UINT8_MAX));
    buffer[capacity - 1] = '\0';
    *storage = {1, buffer, static_cast<uint32_t>(capacity), static_cast<int32_t>(length), encoding};
    return storage;
}

// Most pieces that are joined are a few bytes long, for which a call of the C library's copy costs more than the
// copying: up to sixteen bytes go as two moves of a fixed size, which overlap where the piece is shorter.
template <size_t kSize>
void CopyEnds(char* destination, std::string_view piece) {
    std::memcpy(destination, piece.data(), kSize);
    std::memcpy(destination + piece.size() - kSize, piece.data() + piece.size() - kSize, kSize);
}

void CopyPiece(char* destination, std::string_view piece) {
    size_t size = piece.size();
    if (size > 16) {
        std::memcpy(destination, piece.data(), size);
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

CountedString Join(std::string_view a, std::string_view b, TextEncoding encoding) {
    StringStorage* storage = NewStorage(int64_t{a.size()} + b.size(), encoding);
    if (storage) {
        CopyPiece(storage->buffer + 1, a);
        CopyPiece(storage->buffer + 1 + a.size(), b);
    }
    return CountedString::Adopt(storage);
}

// In any other encoding the accented letters of CaseFoldTable are unrelated characters, or parts of them.
bool FoldsAsMacRoman(TextEncoding encoding) {
    return encoding == MacRomanEncoding || encoding == ASCIIEncoding || encoding == UnknownEncoding;
}

int CompareAsTheyStand(const CountedString& a, const CountedString& b) {
    if (FoldsAsMacRoman(a.Encoding()) && FoldsAsMacRoman(b.Encoding())) {
        return CompareBytesIgnoringCase(a.View(), b.View());
    }
    if (a.Encoding() == UTF16Encoding && b.Encoding() == UTF16Encoding) {
        return CompareUTF16IgnoringASCIICase(a.UTF16Data(), b.UTF16Data());
    }
    return CompareIgnoringASCIICase(a.View(), b.View());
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

CountedString::CountedString(std::string_view bytes, TextEncoding encoding)
    : CountedString(Join(bytes, {}, encoding)) {}

std::string_view CountedString::UTF16Data() const {
    return Verify(IsEmpty() || Encoding() == UTF16Encoding, kUnit, 582) ? View() : std::string_view();
}

bool CountedString::IsASCII() const {
    return !IsUTF16Family(Encoding()) && std::ranges::all_of(View(), [](uint8_t byte) { return byte < 0x80; });
}

void CountedString::Allocate(int64_t length) { *this = Adopt(NewStorage(length, UnknownEncoding)); }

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
    if (*text) *this = Join(View(), text, Encoding());
}

int CountedString::Compare(const CountedString& other) const {
    if (storage_ == other.storage_) return 0;
    if (Encoding() == other.Encoding()) return CompareAsTheyStand(*this, other);

    CountedString a = *this;
    CountedString b = other;
    ReconcileTextEncodings(a, b);
    return CompareAsTheyStand(a, b);
}

CountedString CountedString::ToUTF8() const {
    if (Encoding() == UTF16Encoding) return Adopt(ConvertStorageEncoding(storage_, UTF16Encoding, UTF8Encoding));
    return ConvertTextEncoding(*this, UTF8Encoding);
}

CountedString Concatenate(const CountedString& a, const CountedString& b) {
    if (b.IsEmpty()) return a;
    if (a.IsEmpty()) return b;
    if (a.Encoding() == b.Encoding()) return Join(a.View(), b.View(), a.Encoding());

    CountedString first = a;
    CountedString second = b;
    TextEncoding encoding = ReconcileTextEncodings(first, second);
    return Join(first.View(), second.View(), encoding);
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

    StringStorage* storage = NewStorage(length, encoding);
    if (storage) {
        char* end = storage->buffer + 1;
        for (const CountedString& part : parts) end = std::ranges::copy(part.View(), end).out;
    }
    return CountedString::Adopt(storage);
}

CountedString AppendByte(const CountedString& string, uint8_t byte) {
    TextEncoding encoding = byte < 0x80 ? CombineTextEncodings(string.Encoding(), ASCIIEncoding) : UnknownEncoding;
    char appended = static_cast<char>(byte);
    return Join(string.View(), {&appended, 1}, encoding);
}

CountedString Substring(const CountedString& string, int32_t start, int32_t count) {
    int64_t end = int64_t{start} + count;
    start = std::max(start, 0);
    if (start >= string.Length() || end <= start) return {};
    if (start == 0 && end == string.Length()) return string;
    return {string.View().substr(start, end - start), string.Encoding()};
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
