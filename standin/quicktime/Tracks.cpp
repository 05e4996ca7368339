// Tracks: their settings, their segments, and the search for samples.

#include <algorithm>
#include <cmath>
#include <exception>
#include <ranges>
#include <unordered_set>
#include <utility>

#include "standin/quicktime/Handles.h"
#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

constexpr TimeValue kNoTime = -1;

void RequireTime(Track track, TimeValue time) { Require(time >= 0 && time <= track->list.Duration(), Error::BadValue); }

// A sample that an edit shows, the movie time at which it appears, and whether it begins there: an edit may start
// inside a sample.
struct ShownSample {
    size_t index;
    TimeValue time;
    bool begins;
};

// A sample that an edit starting at `editStart` shows. The times only grow with the index.
ShownSample ShownBy(const MediaContents& media, const Edit& edit, TimeValue editStart, size_t index) {
    double offset = std::ceil((TimeValue(media.samples.StartOf(index)) - edit.mediaStart) / edit.rate - Edit::kSlack);
    return {index, editStart + std::max(0, TimeValue(offset)), offset >= 0};
}

// The latest time after its start at which an edit can show a sample. The first sample that it shows may start within
// Edit::kSlack after its media does, which a very slow edit takes past its end.
double LatestShown(const Edit& edit) {
    return std::max<double>(edit.duration, std::ceil(2 * Edit::kSlack / edit.rate));
}

// The samples that the edits show, in the order they appear.
std::vector<ShownSample> SamplesShown(Track track, const EditList& list) {
    std::vector<ShownSample> shown;
    if (!track->media) return shown;
    TimeValue editStart = 0;
    for (const Edit& edit : list.edits) {
        SampleRange range = track->media->RangeIn(edit);
        for (size_t index = range.first; index < range.stop; ++index) {
            shown.push_back(ShownBy(*track->media, edit, editStart, index));
        }
        editStart += edit.duration;
    }
    return shown;
}

// Adds the edit's samples to the other media, from the sync sample that they need, and points the edit at them.
void MoveToMedia(Edit& edit, const MediaContents& from, Media to) {
    std::vector<SampleTime> shown = from.SamplesIn(edit);
    if (shown.empty()) return;
    double offset = edit.mediaStart - shown.front().time;
    size_t first = from.SyncSampleFor(shown.front().index);
    int64_t added = 0;
    for (size_t index = first; index <= shown.back().index; ++index) added += from.samples[index].duration;
    to->RequireRoomFor(added);
    for (size_t index = first; index <= shown.back().index; ++index) {
        if (index == shown.front().index) edit.mediaStart = to->Duration() + offset;
        Sample sample = from.samples[index];
        sample.isReference = !to->editsBegun;
        to->samples.Add(std::move(sample));
    }
}

// Ids go up from the largest that the movie has held, so that an id once given is not given again while that lasts.
// Past the largest id the lowest that no track holds is taken.
int32_t NextTrackId(Movie movie) {
    if (movie->lastTrackId < INT32_MAX) return movie->lastTrackId + 1;
    std::vector<int32_t> taken;
    for (Track track : movie->tracks) taken.push_back(track->id);
    std::ranges::sort(taken);
    int32_t id = 1;
    for (int32_t used : taken) {
        if (used == id) {
            Require(id < INT32_MAX, Error::BadValue);
            ++id;
        }
    }
    return id;
}

}  // namespace

Track AddTrack(Movie movie, const TrackImage& image) {
    Track track = movie->tracks.emplace_back(Make<TrackRecord>("track"));
    static_cast<TrackContents&>(*track) = image.track;
    track->movie = movie;
    movie->lastTrackId = std::max(movie->lastTrackId, track->id);
    if (image.media) AddMedia(track, *image.media);
    return track;
}

EditGuard::EditGuard(Movie movie)
    : movie_(movie),
      failures_(std::uncaught_exceptions()),
      lastTrackId_(movie->lastTrackId),
      selectionStart_(movie->selectionStart),
      selectionDuration_(movie->selectionDuration) {
    for (Track track : movie->tracks) {
        tracks_.push_back({track, track->list, track->media ? track->media->samples.size() : 0});
    }
}

EditGuard::~EditGuard() {
    if (std::uncaught_exceptions() > failures_) PutBack();
}

void EditGuard::PutBack() const {
    std::unordered_set<Track> kept;
    for (const Kept& before : tracks_) kept.insert(before.track);
    for (Track track : std::vector(movie_->tracks)) {
        if (!kept.contains(track)) DisposeMovieTrack(track);
    }
    movie_->tracks.clear();
    for (const auto& [track, list, samples] : tracks_) {
        movie_->tracks.push_back(track);
        track->list = list;
        if (track->media) track->media->samples.KeepFirst(samples);
    }
    movie_->lastTrackId = lastTrackId_;
    SetMovieSelection(movie_, selectionStart_, selectionDuration_);
}

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume) {
    Require(width >= 0 && height >= 0, Error::BadValue);
    TrackImage image;
    image.track.id = NextTrackId(movie);
    image.track.width = width;
    image.track.height = height;
    image.track.volume = volume;
    return AddTrack(movie, image);
}

// A movie is closed from its last track, so the search for the track starts there.
void DisposeMovieTrack(Track track) {
    std::vector<Track>& tracks = track->movie->tracks;
    auto found = std::ranges::find(tracks.rbegin(), tracks.rend(), track);
    if (found != tracks.rend()) tracks.erase(std::next(found).base());
    if (track->media) {
        Dispose(track->media->handler);
        Dispose(track->media);
    }
    Dispose(track);
}

int32_t GetMovieTrackCount(Movie movie) { return movie->tracks.size(); }

Track GetMovieIndTrack(Movie movie, int32_t index) {
    Require(index >= 1 && index <= GetMovieTrackCount(movie), Error::NotFound);
    return movie->tracks[index - 1];
}

Movie GetTrackMovie(Track track) { return track->movie; }
Media GetTrackMedia(Track track) { return track->media; }
int32_t GetTrackID(Track track) { return track->id; }
TimeValue GetTrackDuration(Track track) { return track->list.Duration(); }
bool GetTrackEnabled(Track track) { return track->enabled; }
void SetTrackEnabled(Track track, bool enabled) { track->enabled = enabled; }
int16_t GetTrackVolume(Track track) { return track->volume; }
void SetTrackVolume(Track track, int16_t volume) { track->volume = volume; }

void GetTrackDimensions(Track track, Fixed* width, Fixed* height) {
    *width = track->width;
    *height = track->height;
}

// The offset is the empty time that the track starts with.
TimeValue GetTrackOffset(Track track) {
    const std::vector<Edit>& edits = track->list.edits;
    return EditList{{edits.begin(), std::ranges::find_if_not(edits, &Edit::IsEmpty)}}.Duration();
}

// The new offset may make the track last past the longest time, so the old one goes only once the new one is in.
void SetTrackOffset(Track track, TimeValue offset) {
    Require(offset >= 0, Error::BadValue);
    EditList list = track->list;
    list.Erase(0, GetTrackOffset(track));
    list.Insert(0, EditList::Empty(offset));
    track->list = std::move(list);
}

OSErr GetTrackSoundLocalizationSettings(Track track, Handle* result) {
    *result = track->localization.empty() ? nullptr : NewHandleWith(track->localization);
    return OSErr::None;
}

OSErr SetTrackSoundLocalizationSettings(Track track, Handle settings) {
    track->localization = BytesOf(settings);
    return OSErr::None;
}

// A size past the largest Integer is held there, never wrapped.
int32_t GetTrackDataSize(Track track, TimeValue start, TimeValue duration) {
    int64_t size = 0;
    for (ShownSample sample : SamplesShown(track, track->list.Slice(start, duration))) {
        size += track->media->samples[sample.index].data.size();
    }
    return std::min<int64_t>(size, INT32_MAX);
}

// A step is wherever the track comes to show another sample, and so also where an edit starts inside one. The
// searches for samples look at where the media's samples begin, and pass over such a piece of a sample.
//
// The samples are found in the order in which the track shows them. An edit that ends before `from` shows none after
// it, and is passed by its duration alone; within an edit the times only grow, so the first sample after `from` is
// found by halving. A step so looks only at the samples that it passes.
void GetTrackNextInterestingTime(Track track, int16_t flags, TimeValue from, Fixed rate, TimeValue* found, Nil) {
    Require(rate > 0 && from >= 0, Error::BadValue);
    *found = kNoTime;
    if (!track->media) return;
    const MediaContents& media = *track->media;
    int64_t& compared = State<standin::SearchFacts>().samplesCompared;
    auto isAfter = [&](ShownSample sample) {
        return sample.time > from || (sample.time == from && (flags & kEdgeAllowed));
    };
    auto isWanted = [&](ShownSample sample) {
        if (!(flags & kNextStep) && !sample.begins) return false;
        return !(flags & kNextSyncSample) || media.samples[sample.index].isSync;
    };
    TimeValue editStart = 0;
    for (const Edit& edit : track->list.edits) {
        TimeValue start = std::exchange(editStart, editStart + edit.duration);
        if (start + LatestShown(edit) < from) continue;
        SampleRange range = media.RangeIn(edit);
        auto shown = std::views::iota(range.first, range.stop);
        auto isBefore = [&](size_t index) {
            ++compared;
            return !isAfter(ShownBy(media, edit, start, index));
        };
        for (size_t index : std::ranges::subrange(std::ranges::partition_point(shown, isBefore), shown.end())) {
            ++compared;
            ShownSample sample = ShownBy(media, edit, start, index);
            if (!isWanted(sample)) continue;
            *found = sample.time;
            return;
        }
    }
}

EditList ImportSegment(Track source, Track destination, TimeValue start, TimeValue duration) {
    EditList segment = source->list.Slice(start, duration);
    if (source != destination) {
        for (Edit& edit : segment.edits) MoveToMedia(edit, *source->media, destination->media);
    }
    return segment.Rescaled(double(destination->movie->scale) / source->movie->scale);
}

OSErr InsertTrackSegment(Track source, Track track, TimeValue start, TimeValue duration, TimeValue at) {
    Require(source->media && track->media && source->media->type == track->media->type, Error::BadValue);
    RequireTime(source, start);
    RequireTime(track, at);
    Require(duration > 0, Error::BadValue);
    // The samples are added before the edits are joined, which may fail.
    size_t samples = track->media->samples.size();
    try {
        track->list.Insert(at, ImportSegment(source, track, start, duration));
    } catch (...) {
        track->media->samples.KeepFirst(samples);
        throw;
    }
    return OSErr::None;
}

OSErr InsertEmptyTrackSegment(Track track, TimeValue at, TimeValue duration) {
    RequireTime(track, at);
    Require(duration >= 0, Error::BadValue);
    track->list.Insert(at, EditList::Empty(duration));
    return OSErr::None;
}

OSErr DeleteTrackSegment(Track track, TimeValue start, TimeValue duration) {
    RequireTime(track, start);
    Require(duration >= 0, Error::BadValue);
    track->list.Erase(start, duration);
    return OSErr::None;
}

OSErr InsertMediaIntoTrack(Track track, TimeValue at, TimeValue mediaStart, TimeValue mediaDuration, Fixed rate) {
    if (at == kEndOfTrack) at = track->list.Duration();
    RequireTime(track, at);
    Require(track->media && mediaStart >= 0 && mediaDuration > 0 && rate > 0, Error::BadValue);
    Require(mediaDuration <= track->media->Duration() - mediaStart, Error::BadValue);

    double factor = double(track->movie->scale) / track->media->scale * kFixedOne / rate;
    track->list.Insert(at, EditList{{{mediaDuration, double(mediaStart)}}}.Rescaled(factor));
    return OSErr::None;
}

}  // namespace qz::movie::qt
