// Copying a segment from one track into another, for sound and video alike.
//
// QuickTime copies the sample data only while edits are begun on the destination's media. Otherwise the destination
// refers to the source's data.
#pragma once

#include "movie/Track.h"

namespace qz::movie {

// The state of media edits that a track object keeps between its operations.
struct MediaEdits {
    void Switch(qt::Media media, bool begin);

    bool active;
};

// Times are in seconds.
struct SegmentCopy {
    TrackWithMedia source;
    double start;
    double duration;
    std::optional<double> destination;  // nothing for the end of the track
    bool copyMedia;
    bool showProgress;
};

// Whose time scale the media has after a copy into an empty track.
enum class EmptyTrackScale { Own, Source };

// An error ends the operation where it stands: the edits stay switched, and nothing is reported to the owner.
void CopySegment(TrackWithMedia track, MediaEdits& edits, const SegmentCopy& copy, EmptyTrackScale scale);
void InsertEmptySegment(TrackWithMedia track, MediaEdits& edits, double start, double duration);

// The two methods that a track class makes of its way to copy a segment. They do nothing without a source.
template <void (*kCopy)(TrackWithMedia, const SegmentCopy&)>
void InsertSegment(TrackWithMedia self, HostObject* source, double start, double duration, double destination,
                   bool copyMedia, bool showProgress) {
    std::optional<TrackWithMedia> from = TrackWithMedia::Of(source);
    if (from) kCopy(self, {*from, start, duration, destination, copyMedia, showProgress});
}

template <void (*kCopy)(TrackWithMedia, const SegmentCopy&)>
void AppendSegment(TrackWithMedia self, HostObject* source, double start, double duration, bool copyMedia,
                   bool showProgress) {
    std::optional<TrackWithMedia> from = TrackWithMedia::Of(source);
    if (from) kCopy(self, {*from, start, duration, std::nullopt, copyMedia, showProgress});
}

}  // namespace qz::movie
