// Numbers as text. The decimal point is always ".", whatever the locale, and the texts are tagged ASCIIEncoding.
#pragma once

#include <cstdint>

#include "core/string.h"

namespace qz::runtime {

enum class NumberForm { Automatic, Exponent, Fixed };

// With `digits` decimals when fixed, else with `digits` significant digits and an exponent. Zero never has a sign.
CountedString FormatDoubleDigits(double value, bool fixed, int32_t digits);

// With `digits` significant digits; the fixed form drops its trailing zeros. What is not a finite number is "nan",
// "inf" or "-inf".
CountedString FormatNumberStr(double value, NumberForm form, int32_t digits);

struct NumberSeparators {
    CountedString thousands;
    CountedString decimal;
};

// Asks the system on every call.
NumberSeparators GetLocaleNumberSeparators();

}  // namespace qz::runtime
