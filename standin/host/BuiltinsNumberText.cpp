// The built-in functions that turn numbers into text and back.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "core/CaseFolding.h"
#include "runtime/text/TextFunctions.h"
#include "standin/host/Builtins.h"

namespace qz::standin {
namespace {

using runtime::GetSystemTextFunctions;

// A number's text is never empty.
CountedString Str(double value) { return Made(GetSystemTextFunctions()->Str(value), 1); }
CountedString CStr(double value) { return Made(GetSystemTextFunctions()->CStr(value), 1); }
double Val(const CountedString& text) { return GetSystemTextFunctions()->Val(text); }
double CDbl(const CountedString& text) { return GetSystemTextFunctions()->CDbl(text); }

template <int kBase>
CountedString UnsignedDigits(int32_t value) {
    char digits[32];
    char* end = std::to_chars(digits, std::end(digits), static_cast<uint32_t>(value), kBase).ptr;
    std::transform(digits, end, digits, FoldASCII);
    return {{digits, end}, ASCIIEncoding};
}

// The part of a pattern that stands for the number, such as "#,##0.0#": "0" is a digit that is always written, "#" one
// that is written when it matters, and a comma before the point asks for groups of three.
class NumberPattern {
public:
    explicit NumberPattern(std::string_view pattern) {
        std::string_view whole = pattern.substr(0, pattern.find('.'));
        std::string_view fraction = pattern.substr(whole.size());
        grouped_ = whole.find(',') != whole.npos;
        leastWholeDigits_ = CountPlaces(whole.substr(std::min(whole.find('0'), whole.size())));
        leastDecimals_ = CountPlaces(fraction.substr(0, fraction.rfind('0') + 1));
        mostDecimals_ = CountPlaces(fraction);
    }

    CountedString Write(double magnitude) const {
        char buffer[kCarryPlace + kMostWholeDigits + 1 + kMostPlaces + kTiePlace];
        std::string_view digits = RoundedDigits(magnitude, buffer);
        std::string_view whole = digits.substr(0, digits.find('.'));
        std::string_view decimals = digits.substr(digits.size() - mostDecimals_);

        decimals = decimals.substr(0, std::max(leastDecimals_, decimals.find_last_not_of('0') + 1));
        if (decimals.empty()) return WriteWhole(whole);
        return Concatenate(WriteWhole(whole == "0" ? "" : whole), ".", CountedString(decimals, ASCIIEncoding));
    }

private:
    static constexpr size_t kMostWholeDigits = 309;  // of the largest Double
    static constexpr size_t kMostPlaces = 340;       // enough to show the smallest
    static constexpr size_t kGroupSize = 3;
    static constexpr size_t kCarryPlace = 1;  // for the digit that rounding 99.5 up puts in front
    static constexpr size_t kTiePlace = 1;    // for the decimal that makes a tie

    static size_t CountPlaces(std::string_view places) {
        return std::min<size_t>(std::ranges::count(places, '0') + std::ranges::count(places, '#'), kMostPlaces);
    }

    // The magnitude with its decimals, rounded. A half goes up, as it does in Round, where the library would take it to
    // the even digit. A Double is a tie exactly when it is an odd multiple of half the last place kept, and then it has
    // just one decimal more, a 5: the library writes that one too, exactly, and the 5 is rounded up here by hand.
    // Moving the Double up a little instead would move a large one by more than the last place.
    std::string_view RoundedDigits(double magnitude, std::span<char> buffer) const {
        bool isTie = std::fmod(std::ldexp(magnitude, mostDecimals_ + 1), 2) == 1;
        char* begin = buffer.data() + kCarryPlace;
        char* end = std::to_chars(begin, buffer.data() + buffer.size(), magnitude, std::chars_format::fixed,
                                  mostDecimals_ + isTie)
                        .ptr;
        if (!isTie) return {begin, end};

        end -= mostDecimals_ == 0 ? 2 : 1;  // the 5, and the point when no decimal is left
        for (char* digit = end;;) {
            if (digit == begin) {
                *--begin = '1';
                break;
            }
            if (*--digit == '.') continue;
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
        return {begin, end};
    }

    CountedString WriteWhole(std::string_view digits) const {
        CountedString text;
        for (size_t left = std::max(digits.size(), leastWholeDigits_); left > 0; --left) {
            text = AppendByte(text, left > digits.size() ? '0' : digits[digits.size() - left]);
            if (grouped_ && left > 1 && left % kGroupSize == 1) text = AppendByte(text, ',');
        }
        return text;
    }

    bool grouped_;
    size_t leastWholeDigits_;
    size_t leastDecimals_;
    size_t mostDecimals_;
};

// What stands before and after the number in the pattern is copied. A minus sign goes in front of it all.
CountedString Format(const CountedString& pattern, double value) {
    if (!std::isfinite(value)) return Str(value);
    std::string_view text = pattern.View();
    size_t start = text.find_first_of("0#");
    if (start == text.npos) return pattern;
    if (start > 0 && text[start - 1] == '.') --start;
    size_t end = text.find_last_of("0#", text.find_first_not_of("0#.,", start)) + 1;

    CountedString number = NumberPattern(text.substr(start, end - start)).Write(std::fabs(value));
    bool negative = value < 0 && number.View().find_first_of("123456789") != text.npos;
    int64_t length = negative + int64_t{start} + number.Length() + (text.size() - end);
    return Made(Concatenate(negative ? "-" : "", SubstringLeft(pattern, start), number, SubstringFrom(pattern, end)),
                length);
}

}  // namespace

void ProvideNumberTextBuiltins(Host& host) {
    host.Provide("StringStr", AsEntry<Str>);
    host.Provide("runCStr", AsEntry<CStr>);
    host.Provide("StringVal", AsEntry<Val>);
    host.Provide("runCDbl", AsEntry<CDbl>);
    host.Provide("RuntimeBin", AsEntry<UnsignedDigits<2>>);
    host.Provide("RuntimeOct", AsEntry<UnsignedDigits<8>>);
    host.Provide("RuntimeHex", AsEntry<UnsignedDigits<16>>);
    host.Provide("StringFormat", AsEntry<Format>);
}

}  // namespace qz::standin
