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

// Throws Error::NotFound when the media is not sound, so the setters and getters below change
// nothing in that case.
MediaContents& SoundOf(MediaHandler handler) {
    Media media = Use<Handler>(handler).media;
    Require(media->type == kSoundMedia, Error::NotFound);
    return *media;
}

}  // namespace

// Keeps a running total beside the samples: durations 10, 20 and 5 give the ends 10, 30 and 35.
// Both vectors must stay equally long, since an index into one is used for the other.
SampleList::SampleList(std::vector<Sample> samples) : samples_(std::move(samples)) {
    ends_.reserve(samples_.size());
    int64_t end = 0;
    for (const Sample& sample : samples_) ends_.push_back(end += sample.duration);
}

// Memory may run out between the two, and then neither has the sample.
void SampleList::Add(Sample sample) {
    int64_t end = Duration() + sample.duration;
    samples_.push_back(std::move(sample));
    try {
        ends_.push_back(end);
    } catch (...) {
        samples_.pop_back();
        throw;
    }
}

// Cutting from the back leaves the remaining ends right, as each depends on earlier samples alone.
void SampleList::KeepFirst(size_t count) {
    if (count >= size()) return;
    samples_.resize(count);
    ends_.resize(count);
}

void SampleList::HoldAllData() {
    for (Sample& sample : samples_) sample.isReference = false;
}

std::vector<Sample> SampleList::Release() && {
    ends_.clear();
    return std::move(samples_);
}

TimeValue MediaContents::Duration() const { return TimeValue(samples.Duration()); }

// A description is counted once for each sample that carries it.
size_t SampleBytes(const MediaContents& media) {
    size_t bytes = 0;
    for (const Sample& sample : media.samples) bytes += sample.data.size() + sample.description.size();
    return bytes;
}

// The sum is taken in 64 bits and may reach INT32_MAX itself: with 2147483640 held, 7 more fit and
// 8 do not.
void MediaContents::RequireRoomFor(int64_t duration) const {
    Require(samples.Duration() + duration <= INT32_MAX, Error::BadValue);
}

std::vector<SampleTime> MediaContents::SamplesIn(const Edit& edit) const {
    std::vector<SampleTime> shown;
    SampleRange range = RangeIn(edit);
    for (size_t index = range.first; index < range.stop; ++index) {
        shown.push_back({index, TimeValue(samples.StartOf(index))});
    }
    return shown;
}

// An edit shows the sample in which its media starts, and those that start before its media ends; one without a
// duration shows the sample at its start alone. No duration is negative, so the ends only grow, and both bounds are
// found by halving.
SampleRange MediaContents::RangeIn(const Edit& edit) const {
    if (edit.IsEmpty()) return {};
    std::span<const int64_t> ends = samples.Ends();
    int64_t& compared = State<standin::SearchFacts>().samplesCompared;
    // True for samples that are over when the edit starts. With ends 10, 30 and 35, a start at 10
    // and the slack left aside, the first sample shown is index 1.
    auto endsBefore = [&](int64_t end) {
        ++compared;
        return end <= edit.mediaStart + Edit::kSlack;
    };
    size_t first = std::ranges::partition_point(ends, endsBefore) - ends.begin();
    // The edit starts at or after the end of the last sample, or there are no samples.
    if (first == ends.size()) return {};
    // True for samples that end before the edit does. Continuing the example, a media end of 30
    // stops at index 1 and gives the range 1 to 2, while 32 passes index 1 and gives 1 to 3. The
    // stop is exclusive.
    auto endsInside = [&](int64_t end) {
        ++compared;
        return end < edit.MediaEnd() - Edit::kSlack;
    };
    std::span<const int64_t> rest = ends.subspan(first);
    size_t last = first + (std::ranges::partition_point(rest, endsInside) - rest.begin());
    // When the edit outlasts the samples, last is already the size, so one more would pass the
    // end.
    return {first, std::min(last + 1, ends.size())};
}

// Walks back to the nearest sync sample at or before the index. If there is none, the result is 0,
// whether or not that sample is sync.
size_t MediaContents::SyncSampleFor(size_t index) const {
    while (index > 0 && !samples[index].isSync) --index;
    return index;
}

Media AddMedia(Track track, const MediaContents& contents) {
    Media media = track->media = Make<MediaRecord>("media");
    // Assigns the MediaContents part alone, so the record's handler is not touched and is set
    // below.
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

// The sample durations are not converted, so their length in seconds changes: 600 units last one
// second at scale 600 and two at 300.
void SetMediaTimeScale(Media media, TimeScale scale) {
    Require(scale > 0, Error::BadValue);
    media->scale = scale;
}

// A flag and not a count: after two begins, one end closes the edits.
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
    // Subtracting the offset, already known not to be negative, avoids the overflow that offset +
    // size could have.
    Expect(offset >= 0 && size >= 0 && size <= GetHandleSize(data) - offset, "more data than the handle holds");
    // Three samples of duration 100 become one of 300. The product is made in 64 bits and checked
    // against the room left before it is narrowed to TimeValue.
    int64_t added = int64_t{duration} * count;
    media->RequireRoomFor(added);
    media->samples.Add({Bytes(BytesOf(data).substr(offset, size)), Bytes(BytesOf(description)), TimeValue(added),
                        !(flags & kSampleNotSync)});
    return OSErr::None;
}

// Descriptions are numbered in the order in which the samples first use them.
void GetMediaSampleDescription(Media media, int32_t index, Handle result) {
    Require(index >= 1, Error::NotFound);
    // Holds views into the samples' own descriptions, which stay unchanged during the loop.
    std::unordered_set<std::string_view> seen;
    for (const Sample& sample : media->samples) {
        if (!seen.insert(sample.description).second) continue;
        // The size of the set is the number of the description just found. For samples using A, A,
        // B, A, index 2 skips the second A and stops at B.
        if (std::ssize(seen) < index) continue;
        Fill(result, sample.description);
        return;
    }
    // The index is higher than the number of different descriptions.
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
