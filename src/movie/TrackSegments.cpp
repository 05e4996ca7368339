#include "movie/TrackSegments.h"

namespace qz::movie {
namespace {

void EditMedia(TrackWithMedia track, MediaEdits& edits, bool begin, auto operation) {
    bool wasActive = edits.active;
    edits.Switch(track.media, begin);
    if (Failed(operation())) return;
    edits.Switch(track.media, wasActive);
    track.owner.ReportEdit();
}

qt::OSErr Insert(TrackWithMedia track, const SegmentCopy& copy, EmptyTrackScale scale) {
    qt::Movie sourceMovie = copy.source.owner.movie;
    if (copy.showProgress) ShowProgress(sourceMovie);

    qt::TimeValue end = qt::GetTrackDuration(track.track);
    qt::TimeValue at = copy.destination ? ToTimeValue(*copy.destination, track.owner.movie) : end;
    auto insert = [&] {
        return qt::InsertTrackSegment(copy.source.track, track.track, ToTimeValue(copy.start, sourceMovie),
                                      ToTimeValue(copy.duration, sourceMovie), at);
    };
    if (end != 0) return insert();

    // An empty track is prepared for the segment: it may take the source's time scale, and empty time up to the
    // destination. When the segment then cannot follow, both are taken back, or a failed copy would leave the track
    // changed; the track was empty, so deleting what now leads up to the destination empties it again. QuickTime's
    // error is then that of the take-back, so the copy is made once more into the track as it was, where what stopped
    // it stops it again, or the destination past the end of the empty track does: its error is the last. What would
    // change nothing is not done, and a copy that needs neither fails but once.
    qt::TimeScale ownScale = qt::GetMediaTimeScale(track.media);
    qt::TimeScale newScale = scale == EmptyTrackScale::Source ? qt::GetMediaTimeScale(copy.source.media) : ownScale;
    bool rescales = newScale != ownScale;
    bool reaches = copy.destination && at > 0;
    if (rescales) qt::SetMediaTimeScale(track.media, newScale);
    qt::OSErr status = reaches ? qt::InsertEmptyTrackSegment(track.track, 0, at) : qt::OSErr::None;
    bool reached = reaches && !Failed(status);
    if (!Failed(status)) status = insert();
    if (!Failed(status) || (!reached && !rescales)) return status;

    if (reached) qt::DeleteTrackSegment(track.track, 0, at);
    if (rescales) qt::SetMediaTimeScale(track.media, ownScale);
    return insert();
}

}  // namespace

void MediaEdits::Switch(qt::Media media, bool begin) {
    (begin ? qt::BeginMediaEdits : qt::EndMediaEdits)(media);
    active = begin;
}

void CopySegment(TrackWithMedia track, MediaEdits& edits, const SegmentCopy& copy, EmptyTrackScale scale) {
    EditMedia(track, edits, copy.copyMedia, [&] { return Insert(track, copy, scale); });
}

void InsertEmptySegment(TrackWithMedia track, MediaEdits& edits, double start, double duration) {
    qt::Movie movie = track.owner.movie;
    EditMedia(track, edits, true, [&] {
        return qt::InsertEmptyTrackSegment(track.track, ToTimeValue(start, movie), ToTimeValue(duration, movie));
    });
}

}  // namespace qz::movie
