#include "runtime/text/ParseNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/CaseFolding.h"

namespace qz::runtime {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Bytes that are no digits of the base are skipped, and the value wraps.
int32_t ParseDigits(std::string_view text, uint32_t base) {
    uint32_t value = 0;
    for (uint8_t byte : text) {
        size_t digit = kDigits.find(static_cast<char>(FoldASCII(byte)));
        if (digit < base) value = value * base + digit;
    }
    return static_cast<int32_t>(value);
}

int32_t ParsePrefixed(uint8_t letter, std::string_view digits) {
    switch (FoldASCII(letter)) {
    case 'H': return ParseDigits(digits, 16);
    case 'O': return ParseDigits(digits, 8);
    case 'B': return ParseDigits(digits, 2);
    default: return 0;
    }
}

// Removes a sign, and answers whether it was a minus.
bool TakeSign(std::string_view& text) {
    bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    return negative;
}

// Tells a number that is too large for a Double from one that is too small, by the place of its first real digit.
bool IsTooLarge(std::string_view number) {
    std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
    int64_t place = int64_t{std::min(mantissa.find('.'), mantissa.size())} - mantissa.find_first_not_of("0.");
    if (mantissa.size() == number.size()) return place > 0;

    std::string_view digits = number.substr(mantissa.size() + 1);
    bool negative = TakeSign(digits);
    int32_t exponent = INT32_MAX;  // stays when the digits are too many
    std::from_chars(digits.begin(), digits.end(), exponent);
    return place + (negative ? -exponent : exponent) > 0;
}

double ParseDecimal(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    bool negative = TakeSign(text);

    // The library would also read a second sign, and the words for infinity and NaN.
    if (text.find_first_of("0123456789.") != 0) return 0;

    double value = 0;
    auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error == std::errc::invalid_argument) return 0;
    if (error == std::errc::result_out_of_range && IsTooLarge({text.begin(), end})) value = HUGE_VAL;
    return negative ? -value : value;
}

}  // namespace

double ParseNumber(std::string_view text) {
    if (text.size() >= 2 && text[0] == '&') return ParsePrefixed(text[1], text.substr(2));
    return ParseDecimal(text);
}

}  // namespace qz::runtime
