// CountedString, the text type of the script plug-in: one pointer to a shared StringStorage, null when empty.
//
// Nothing here throws but within a compile (FailedAllocation.h). An operation that cannot get its memory gives the
// empty string.
//
// Having a destructor, a CountedString is passed and returned through a hidden pointer. Functions that generated code
// or the host calls must therefore deal in StringStorage*, and use Share, Adopt and Detach at the border.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/StringStorage.h"

namespace qz {

class CountedString {
public:
    constexpr CountedString() = default;
    CountedString(const char* literal) : CountedString(literal, ASCIIEncoding) {}
    CountedString(std::string_view bytes, TextEncoding encoding);
    CountedString(std::nullptr_t) = delete;

    CountedString(const CountedString& other) : storage_(other.RetainStorage()) {}
    CountedString(CountedString&& other) noexcept : storage_(other.Detach()) {}
    CountedString& operator=(CountedString other) noexcept {
        std::swap(storage_, other.storage_);
        return *this;
    }
    constexpr ~CountedString() {
        if (storage_) StringStorage::Release(storage_);
    }

    // Takes over the caller's reference.
    static CountedString Adopt(StringStorage* storage) {
        CountedString string;
        string.storage_ = storage;
        return string;
    }

    // Takes a reference of its own.
    static CountedString Share(StringStorage* storage) {
        StringStorage::Retain(storage);
        return Adopt(storage);
    }

    // The record: borrowed, with a new reference for the caller, or with this string's own, which leaves it empty.
    StringStorage* Storage() const { return storage_; }
    [[nodiscard]] StringStorage* RetainStorage() const {
        StringStorage::Retain(storage_);
        return storage_;
    }
    [[nodiscard]] StringStorage* Detach() { return std::exchange(storage_, nullptr); }

    int32_t Length() const { return storage_ ? storage_->length : 0; }
    bool IsEmpty() const { return Length() == 0; }
    TextEncoding Encoding() const { return storage_ ? storage_->encoding : ASCIIEncoding; }
    const char* CString() const { return storage_ ? storage_->buffer + 1 : ""; }
    std::string_view View() const { return {CString(), static_cast<size_t>(Length())}; }

    // The bytes of a string tagged UTF16Encoding. They lie at an odd address.
    std::string_view UTF16Data() const;

    // Whether every byte is below 0x80, in an encoding where that means ASCII.
    bool IsASCII() const;

    // Becomes an untagged string of `length` bytes that are yet to be written, or empty if there can be no such string.
    void Allocate(int64_t length);

    // Becomes an untagged copy of the bytes, which may be its own.
    void SetBytes(std::string_view bytes);

    // These two first make a private copy of a shared record. The caller keeps the index below the length.
    char* WritableAt(int32_t index);
    void SetEncoding(TextEncoding encoding);

    void Append(const CountedString& other);
    void AppendCString(const char* text);

    // -1, 0 or 1, without regard to letter case, after bringing both texts into one encoding.
    int Compare(const CountedString& other) const;
    bool EqualsIgnoringCase(const CountedString& other) const { return Compare(other) == 0; }

    CountedString ToUTF8() const;

private:
    void Unshare();

    StringStorage* storage_ = nullptr;
};

static_assert(sizeof(CountedString) == 4);

// What ConcatenateRecords does for two texts that are not empty. The rest of it is inline, so that a join with an
// empty text, which shares the other, costs its caller no further call.
[[nodiscard]] StringStorage* JoinRecords(StringStorage* a, StringStorage* b);

// These two are Concatenate and CountedString::Compare on records that the caller holds, for the run-time, whose
// arguments are records; the joined record carries a reference for the caller.
[[nodiscard]] inline StringStorage* ConcatenateRecords(StringStorage* a, StringStorage* b) {
    if (!b || b->length == 0) {
        StringStorage::Retain(a);
        return a;
    }
    if (!a || a->length == 0) {
        StringStorage::Retain(b);
        return b;
    }
    return JoinRecords(a, b);
}
int CompareRecords(StringStorage* a, StringStorage* b);

enum class Folding;

// The folding by which CompareRecords orders every two of the records, if it orders them all by one folding of their
// bytes as they stand: none needs converting to meet another, and none is UTF-16. An empty record meets any.
std::optional<Folding> SharedFolding(std::span<StringStorage* const> records);

inline int CountedString::Compare(const CountedString& other) const { return CompareRecords(storage_, other.storage_); }

// A record that the caller holds, seen as a CountedString while this lives, without a reference of its own: for the
// host's text functions that generated code calls, which would otherwise raise and lower the count of each argument.
class BorrowedString {
public:
    explicit BorrowedString(StringStorage* storage) : string_(CountedString::Adopt(storage)) {}
    ~BorrowedString() { (void)string_.Detach(); }
    BorrowedString(const BorrowedString&) = delete;
    BorrowedString& operator=(const BorrowedString&) = delete;

    const CountedString& operator*() const { return string_; }

private:
    CountedString string_;
};

// Converts the operands when their encodings do not mix.
inline CountedString Concatenate(const CountedString& a, const CountedString& b) {
    return CountedString::Adopt(ConcatenateRecords(a.Storage(), b.Storage()));
}

// The same as joining them two at a time, from the left.
CountedString ConcatenateAll(std::initializer_list<CountedString> parts);

template <typename... Rest>
CountedString Concatenate(const CountedString& a, const CountedString& b, const CountedString& c, const Rest&... rest) {
    return ConcatenateAll({a, b, c, CountedString(rest)...});
}

// A byte of 0x80 or more leaves the result untagged.
CountedString AppendByte(const CountedString& string, uint8_t byte);

// Positions count bytes from 0, and whatever lies outside the text is clipped.
CountedString Substring(const CountedString& string, int32_t start, int32_t count);
CountedString SubstringLeft(const CountedString& string, int32_t count);
CountedString SubstringRight(const CountedString& string, int32_t count);
CountedString SubstringFrom(const CountedString& string, int32_t start);

CountedString IntegerToString(int32_t value);

// As "%e" or "%g" would print it, whatever the process's locale, but never "-0".
CountedString DoubleToString(double value, bool exponentForm);

inline int32_t CStringLength(const char* text) { return std::string_view(text).size(); }

}  // namespace qz
