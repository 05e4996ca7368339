// Reading and writing whole files. Both throw Error::File.
#pragma once

#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

Bytes ReadFile(const FSSpec& spec);
void WriteFile(const FSSpec& spec, std::string_view bytes);

}  // namespace qz::movie::qt
