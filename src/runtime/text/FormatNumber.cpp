/*
 * Writes a double as text whatever the locale, and reads the locale's separators for callers that
 * want them. FormatNumberStr settles NaN and the infinities first, then picks a form. Exponent
 * text comes straight from FormatDoubleDigits, whole numbers within int32_t take a shortcut, and
 * other fixed numbers get the decimals that their integer digits leave over.
 */
#include "runtime/text/FormatNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/NationalLanguage.h"

namespace qz::runtime {
namespace {

// The magnitudes that the automatic form writes without an exponent.
constexpr double kSmallestFixed = 1e-5;
constexpr double kLargestFixed = 1e6;

constexpr size_t kNumberBufferSize = 256;
constexpr size_t kSeparatorBufferSize = 4;

bool SuitsFixedForm(double value) {
    double magnitude = std::abs(value);
    return magnitude == 0 || (magnitude >= kSmallestFixed && magnitude <= kLargestFixed);
}

// The range test comes first because casting a double that int32_t cannot hold is undefined.
bool IsInteger(double value) { return std::abs(value) <= INT32_MAX && value == static_cast<int32_t>(value); }

int32_t CountIntegerDigits(double value) {
    int32_t count = 0;
    // 123.4 is seen as 123.4, 12.34 and 1.234, giving 3, while 0.5 gives 0. An infinity would
    // never drop below 1, so callers must keep it out.
    for (double rest = std::abs(value); rest >= 1; rest /= 10) ++count;
    return count;
}

CountedString DropTrailingZeros(const CountedString& text) {
    std::string_view kept = text.View().substr(0, text.View().find_last_not_of('0') + 1);
    // "3.000000" is first cut to "3.", then loses the point as well.
    return SubstringLeft(text, kept.size() - kept.ends_with('.'));
}

CountedString ReadSeparator(platform::NumberSeparator separator, const char* fallback) {
    char buffer[kSeparatorBufferSize];
    return platform::GetNumberSeparator(separator, buffer) ? buffer : fallback;
}

}  // namespace

CountedString FormatDoubleDigits(double value, bool fixed, int32_t digits) {
    char buffer[kNumberBufferSize];
    auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
    auto [end, error] =
        std::to_chars(buffer, std::end(buffer), value == 0 ? 0.0 : value, format, fixed ? digits : digits - 1);
    // A fixed text that outgrows the buffer, as 1e300 does, gives the empty text.
    if (error != std::errc()) return {};

    // A positive exponent loses its leading zero; a negative one keeps it.
    constexpr std::string_view kPadded = "e+0";
    std::string_view text(buffer, end);
    if (size_t at = text.find(kPadded); at != text.npos) {
        std::shift_left(buffer + at + kPadded.size() - 1, end, 1);
        text.remove_suffix(1);
    }

    // With two decimals -0.001 is written "-0.00", and loses its sign here.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == text.npos) text.remove_prefix(1);
    return {text, ASCIIEncoding};
}

CountedString FormatNumberStr(double value, NumberForm form, int32_t digits) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    bool fixed = form == NumberForm::Automatic ? SuitsFixedForm(value) : form == NumberForm::Fixed;
    if (!fixed) return FormatDoubleDigits(value, false, digits);

    // The usual number by far, and many times quicker to write.
    if (IsInteger(value)) return IntegerToString(static_cast<int32_t>(value));

    int32_t decimals = std::max(digits - CountIntegerDigits(value), 0);
    CountedString text = FormatDoubleDigits(value, true, decimals);
    // Without decimals the last zeros belong to the integer: "123456790" must not become
    // "12345679".
    return decimals == 0 ? text : DropTrailingZeros(text);
}

NumberSeparators GetLocaleNumberSeparators() {
    return {ReadSeparator(platform::NumberSeparator::Thousands, ""),
            ReadSeparator(platform::NumberSeparator::Decimal, ".")};
}

}  // namespace qz::runtime
