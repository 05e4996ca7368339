// Finding QuickTime's library, and the one way into it.
#pragma once

#include <optional>

#include "movie/quicktime/Convention.h"

namespace qz::movie::qt {

// Gives nothing, and does nothing, while QuickTime is not bound. Until it is, every call looks for it again.
std::optional<Word> Dispatch(Selector selector, const Word* arguments);

}  // namespace qz::movie::qt
