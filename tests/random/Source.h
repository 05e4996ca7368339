// Writes a random program out as a script, with no more parentheses than the precedence of its operators needs.
#pragma once

#include <string>

#include "random/Program.h"

namespace qz::test {

std::string SourceOf(const Program& program);

}  // namespace qz::test
