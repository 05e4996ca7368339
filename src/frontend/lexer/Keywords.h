// The reserved words and the directives.
#pragma once

#include <optional>
#include <string_view>

#include "frontend/lexer/Tokens.h"

namespace qz {

// The token of a word, in any letter case. A directive includes its "#".
std::optional<TokenCode> FindKeyword(std::string_view word);

}  // namespace qz
