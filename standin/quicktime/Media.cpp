// A track's media: its samples, and the sound settings that its handler keeps.

#include <algorithm>
#include <unordered_set>

#include "standin/quicktime/Handles.h"
#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

struct Handler : InstanceRecord {
    Media media = nullptr;
};

MediaContents& SoundOf(MediaHandler handler) {
    Media media = Use<Handler>(handler).media;
    Require(media->type == kSoundMedia, Error::NotFound);
    return *media;
}

}  // namespace

TimeValue MediaContents::Duration() const {
    TimeValue duration = 0;
    for (const Sample& sample : samples) duration += sample.duration;
    return duration;
}

size_t SampleBytes(const MediaContents& media) {
    size_t bytes = 0;
    for (const Sample& sample : media.samples) bytes += sample.data.size() + sample.description.size();
    return bytes;
}

void MediaContents::RequireRoomFor(int64_t duration) const {
    Require(Duration() + duration <= INT32_MAX, Error::BadValue);
}

std::vector<SampleTime> MediaContents::SamplesIn(const Edit& edit) const { return SamplesIn(edit, SampleEnds()); }

// An edit without a duration shows the sample at its start. No duration is negative, so the ends only grow, and the
// first sample shown is found by halving.
std::vector<SampleTime> MediaContents::SamplesIn(const Edit& edit, std::span<const int64_t> ends) const {
    std::vector<SampleTime> shown;
    if (edit.IsEmpty()) return shown;
    int64_t& compared = State<standin::SearchFacts>().samplesCompared;
    auto endsBefore = [&](int64_t end) {
        ++compared;
        return end <= edit.mediaStart + Edit::kSlack;
    };
    for (size_t index = std::ranges::partition_point(ends, endsBefore) - ends.begin(); index < ends.size(); ++index) {
        ++compared;
        int64_t time = index == 0 ? 0 : ends[index - 1];
        if (!shown.empty() && time >= edit.MediaEnd() - Edit::kSlack) break;
        shown.push_back({index, TimeValue(time)});
    }
    return shown;
}

std::vector<int64_t> MediaContents::SampleEnds() const {
    std::vector<int64_t> ends;
    ends.reserve(samples.size());
    int64_t end = 0;
    for (const Sample& sample : samples) ends.push_back(end += sample.duration);
    return ends;
}

size_t MediaContents::SyncSampleFor(size_t index) const {
    while (index > 0 && !samples[index].isSync) --index;
    return index;
}

Media AddMedia(Track track, const MediaContents& contents) {
    Media media = track->media = Make<MediaRecord>("media");
    static_cast<MediaContents&>(*media) = contents;
    Handler* handler = Make<Handler>("media handler");
    handler->media = media;
    media->handler = handler;
    return media;
}

Media NewTrackMedia(Track track, OSType type, TimeScale scale, Nil, OSType) {
    Require(!track->media && scale > 0, Error::BadValue);
    return AddMedia(track, {.type = type, .scale = scale, .samples = {}});
}

void GetMediaHandlerDescription(Media media, OSType* type, Nil, Nil) { *type = media->type; }
MediaHandler GetMediaHandler(Media media) { return media->handler; }
TimeValue GetMediaDuration(Media media) { return media->Duration(); }
TimeScale GetMediaTimeScale(Media media) { return media->scale; }

void SetMediaTimeScale(Media media, TimeScale scale) {
    Require(scale > 0, Error::BadValue);
    media->scale = scale;
}

OSErr BeginMediaEdits(Media media) {
    media->editsBegun = true;
    return OSErr::None;
}

OSErr EndMediaEdits(Media media) {
    Require(media->editsBegun, Error::WrongState);
    media->editsBegun = false;
    return OSErr::None;
}

// However many samples the data holds, they stay together as one.
OSErr AddMediaSample(Media media, Handle data, int32_t offset, int32_t size, TimeValue duration, Handle description,
                     int32_t count, int16_t flags, Nil) {
    Require(media->editsBegun, Error::WrongState);
    Require(duration > 0 && count > 0, Error::BadValue);
    Expect(offset >= 0 && size >= 0 && size <= GetHandleSize(data) - offset, "more data than the handle holds");
    int64_t added = int64_t{duration} * count;
    media->RequireRoomFor(added);
    media->samples.push_back({Bytes(BytesOf(data).substr(offset, size)), Bytes(BytesOf(description)), TimeValue(added),
                              !(flags & kSampleNotSync)});
    return OSErr::None;
}

// Descriptions are numbered in the order in which the samples first use them.
void GetMediaSampleDescription(Media media, int32_t index, Handle result) {
    Require(index >= 1, Error::NotFound);
    std::unordered_set<std::string_view> seen;
    for (const Sample& sample : media->samples) {
        if (!seen.insert(sample.description).second) continue;
        if (std::ssize(seen) < index) continue;
        Fill(result, sample.description);
        return;
    }
    throw Error::NotFound;
}

OSErr MediaGetSoundBalance(MediaHandler handler, int16_t* balance) {
    *balance = SoundOf(handler).balance;
    return OSErr::None;
}

OSErr MediaSetSoundBalance(MediaHandler handler, int16_t balance) {
    SoundOf(handler).balance = balance;
    return OSErr::None;
}

OSErr MediaGetSoundBassAndTreble(MediaHandler handler, int16_t* bass, int16_t* treble) {
    *bass = SoundOf(handler).bass;
    *treble = SoundOf(handler).treble;
    return OSErr::None;
}

OSErr MediaSetSoundBassAndTreble(MediaHandler handler, int16_t bass, int16_t treble) {
    SoundOf(handler).bass = bass;
    SoundOf(handler).treble = treble;
    return OSErr::None;
}

}  // namespace qz::movie::qt
