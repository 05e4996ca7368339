// What a track shows: a run of edits, each a stretch of its media or of empty time.
#pragma once

#include <cmath>
#include <optional>

#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

// Media times are not whole numbers, so that an edit can be cut anywhere and joined again without drift.
struct Edit {
    static constexpr double kEmpty = -1;

    // Less than any rounding of a time that matters, and more than the error of computing with doubles.
    static constexpr double kSlack = 1e-6;

    // Scaling an edit multiplies its rate by up to the longest time or its inverse. A rate within these bounds neither
    // passes what a double can hold nor falls to 0 on any scaling that keeps it within them, and an edit that would
    // leave them is not made. Cutting an edit adds to its start at most the longest time at the most rate.
    static constexpr double kLeastRate = 0x1p-256;
    static constexpr double kMostRate = 0x1p+256;

    bool IsEmpty() const { return mediaStart == kEmpty; }

    // A start within kSlack below 0 is taken for 0, as the sample search takes it.
    bool IsUsable() const {
        bool starts = std::isfinite(mediaStart) && mediaStart >= -kSlack;
        return IsEmpty() || (starts && rate >= kLeastRate && rate <= kMostRate);
    }

    double MediaEnd() const { return mediaStart + duration * rate; }

    TimeValue duration = 0;  // in the movie's scale
    double mediaStart = kEmpty;
    double rate = 1;  // media time for each unit of movie time
};

// Times beyond the end are taken for the end, except that Insert first fills the gap with empty time.
struct EditList {
    static EditList Empty(TimeValue duration);

    TimeValue Duration() const;

    EditList Slice(TimeValue start, TimeValue duration) const;
    void Insert(TimeValue at, const EditList& inserted);
    void Erase(TimeValue start, TimeValue duration);

    // Shows the same media over `factor` times the time.
    EditList Rescaled(double factor) const;

    // Nothing in empty time, and outside the list.
    std::optional<double> MediaTimeAt(TimeValue time) const;

    std::vector<Edit> edits;
};

}  // namespace qz::movie::qt
