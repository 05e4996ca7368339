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
    // destination. When the segment then cannot follow, both are taken back, or a failed copy would leave the
    // track changed. The track was empty, so deleting what now leads up to the destination empties it again.
    qt::TimeScale ownScale = qt::GetMediaTimeScale(track.media);
    if (scale == EmptyTrackScale::Source) qt::SetMediaTimeScale(track.media, qt::GetMediaTimeScale(copy.source.media));
    qt::OSErr status = copy.destination ? qt::InsertEmptyTrackSegment(track.track, 0, at) : qt::OSErr::None;
    if (!Failed(status)) {
        status = insert();
        if (Failed(status) && copy.destination) qt::DeleteTrackSegment(track.track, 0, at);
    }
    if (Failed(status) && scale == EmptyTrackScale::Source) qt::SetMediaTimeScale(track.media, ownScale);
    return status;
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
