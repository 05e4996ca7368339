/*
 * Cuts, joins and stretches runs of edits. Slice, Insert and Erase all go through Between, which
 * cuts a span out of a list, and the latter two replace the whole list with what Join makes of the
 * pieces. Positions inside Between are 64-bit, so INT32_MAX can stand for the end of any list.
 */
#include "standin/quicktime/EditList.h"

#include <algorithm>
#include <cmath>

namespace qz::movie::qt {
namespace {

EditList Between(const EditList& list, int64_t from, int64_t to) {
    EditList slice;
    int64_t editStart = 0;
    for (const Edit& edit : list.edits) {
        int64_t first = std::max(from, editStart);
        int64_t last = std::min(to, editStart + edit.duration);
        if (first < last) {
            Edit& part = slice.edits.emplace_back(edit);
            part.duration = last - first;
            // For an edit at 5 with media start 100 and rate 2, a cut from 8 starts at 100 + 3 * 2
            // = 106. Empty time must keep kEmpty as its start, or it would turn into media.
            if (!edit.IsEmpty()) part.mediaStart += (first - editStart) * edit.rate;
        }
        editStart += edit.duration;
    }
    return slice;
}

EditList Join(std::initializer_list<EditList> lists) {
    EditList joined;
    int64_t duration = 0;
    for (const EditList& list : lists) {
        joined.edits.insert(joined.edits.end(), list.edits.begin(), list.edits.end());
        duration += list.Duration();
    }
    // Join throws before Insert or Erase assigns its result, so a refused change leaves the list
    // as it was.
    Require(duration <= INT32_MAX, Error::BadValue);
    return joined;
}

}  // namespace

// Insert relies on a negative duration giving no edits: at 5 in a list of 8, the gap is -3.
EditList EditList::Empty(TimeValue duration) { return duration > 0 ? EditList{{{duration}}} : EditList{}; }

TimeValue EditList::Duration() const {
    TimeValue duration = 0;
    for (const Edit& edit : edits) duration += edit.duration;
    return duration;
}

EditList EditList::Slice(TimeValue start, TimeValue duration) const {
    return Between(*this, start, int64_t{start} + duration);
}

void EditList::Insert(TimeValue at, const EditList& inserted) {
    if (inserted.edits.empty()) return;
    *this = Join({Between(*this, 0, at), Empty(at - Duration()), inserted, Between(*this, at, INT32_MAX)});
}

void EditList::Erase(TimeValue start, TimeValue duration) {
    *this = Join({Between(*this, 0, start), Between(*this, int64_t{start} + duration, INT32_MAX)});
}

// The ends of the edits are rounded and not their lengths, so the errors do not add up.
EditList EditList::Rescaled(double factor) const {
    Require(Duration() * factor <= INT32_MAX, Error::BadValue);
    EditList rescaled;
    TimeValue oldEnd = 0;
    TimeValue newEnd = 0;
    for (const Edit& edit : edits) {
        oldEnd += edit.duration;
        // Three edits of 1 scaled by 1.5 end at 2, 3 and 5, so they last 2, 1 and 2.
        TimeValue duration = std::lround(oldEnd * factor) - newEnd;
        newEnd += duration;
        // An edit rounded away is dropped, which also keeps the division below from dividing by 0.
        if (duration <= 0) continue;
        // The edit still covers the same media: 4 units at rate 1 become 8 at rate 0.5.
        rescaled.edits.push_back({duration, edit.mediaStart, edit.rate * edit.duration / duration});
        Require(rescaled.edits.back().IsUsable(), Error::BadValue);
    }
    return rescaled;
}

std::optional<double> EditList::MediaTimeAt(TimeValue time) const {
    EditList instant = Slice(time, 1);
    if (instant.edits.empty() || instant.edits[0].IsEmpty()) return std::nullopt;
    return instant.edits[0].mediaStart;
}

}  // namespace qz::movie::qt
