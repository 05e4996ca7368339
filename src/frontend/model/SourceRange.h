// A piece of the script's text, as an error is reported for it. Lines and byte columns count from 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qz {

struct SourceRange {
    static constexpr int32_t kUnset = -1;

    int32_t startLine = kUnset;
    int32_t startColumn = kUnset;
    int32_t endLine = kUnset;
    int32_t endColumn = kUnset;

    // The earlier start and the later end. An unset position counts as the earliest.
    static SourceRange Union(const SourceRange& a, const SourceRange& b) {
        auto start = std::min(std::pair(a.startLine, a.startColumn), std::pair(b.startLine, b.startColumn));
        auto end = std::max(std::pair(a.endLine, a.endColumn), std::pair(b.endLine, b.endColumn));
        return {start.first, start.second, end.first, end.second};
    }

    bool operator==(const SourceRange&) const = default;
};

// The line of the current token, without columns.
SourceRange CurrentLineRange();

}  // namespace qz
