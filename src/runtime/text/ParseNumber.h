// Reading a number from the start of a text, as Val does. The lexer's literals follow other rules.
#pragma once

#include <string_view>

namespace qz::runtime {

// A decimal number with "." for its point, or a 32-bit number after "&h", "&o" or "&b". 0 when there is neither.
double ParseNumber(std::string_view text);

}  // namespace qz::runtime
