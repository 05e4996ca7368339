#include "core/FindBytes.h"

#include <new>

namespace qz {

BytePattern::BytePattern(std::string_view pattern, const ByteMap* map)
    : pattern_(pattern), map_(map), borders_(pattern.empty() ? nullptr : new (std::nothrow) uint32_t[pattern.size()]) {
    if (!borders_) return;
    borders_[0] = 0;
    size_t border = 0;
    for (size_t i = 1; i < pattern.size(); ++i) {
        while (border > 0 && !Same(pattern[i], pattern[border])) border = borders_[border - 1];
        if (Same(pattern[i], pattern[border])) ++border;
        borders_[i] = border;
    }
}

}  // namespace qz
