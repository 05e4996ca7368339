// Movies, their tracks and their media.
//
// Each live record has a plain value as a base, which holds all that is saved. A MovieImage is a whole movie made of
// such values: it is what a file, the scrap and an edit state keep.
#pragma once

#include <map>
#include <span>

#include "standin/quicktime/Digest.h"
#include "standin/quicktime/EditList.h"

namespace qz::movie::qt {

struct Sample {
    Bytes data;
    Bytes description;
    TimeValue duration = 0;
    bool isSync = true;
    bool isReference = false;  // QuickTime would have left the data in another file
};

// A sample, and when it starts.
struct SampleTime {
    size_t index;
    TimeValue time;
};

// A media's samples, and the media time at which each ends. Nothing else changes them, so those times are always right:
// the samples that an edit shows are found by halving over them, and the length of the media is the last of them,
// without adding up the durations of every sample at each search or each sample added.
class SampleList {
public:
    SampleList() = default;
    explicit SampleList(std::vector<Sample> samples);

    size_t size() const { return samples_.size(); }
    const Sample& operator[](size_t index) const { return samples_[index]; }
    auto begin() const { return samples_.begin(); }
    auto end() const { return samples_.end(); }

    std::span<const int64_t> Ends() const { return ends_; }
    int64_t StartOf(size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    int64_t Duration() const { return ends_.empty() ? 0 : ends_.back(); }

    void Add(Sample sample);

    // Takes off the samples after the first `count`.
    void KeepFirst(size_t count);

    // Their data is in the movie's own file.
    void HoldAllData();

    // For the file format, which reads and writes the samples themselves.
    std::vector<Sample> Release() &&;

private:
    std::vector<Sample> samples_;
    std::vector<int64_t> ends_;
};

// Of the media's samples, those from `first` up to `stop`.
struct SampleRange {
    size_t first = 0;
    size_t stop = 0;
};

struct MediaContents {
    TimeValue Duration() const;

    // A media's time is 32 bits long, so it cannot be made to last longer: Error::BadValue.
    void RequireRoomFor(int64_t duration) const;

    // The samples that an edit shows, with their media times.
    std::vector<SampleTime> SamplesIn(const Edit& edit) const;
    SampleRange RangeIn(const Edit& edit) const;

    // The last sync sample at or before this one.
    size_t SyncSampleFor(size_t index) const;

    OSType type = 0;
    TimeScale scale = 0;
    SampleList samples;
    int16_t balance = 0;
    int16_t bass = 0;
    int16_t treble = 0;
};

struct TrackContents {
    int32_t id = 0;
    Fixed width = 0;
    Fixed height = 0;
    int16_t volume = 0;
    bool enabled = true;
    Bytes localization;
    EditList list;
};

struct UserDataItem {
    OSType type = 0;
    Bytes bytes;
    int16_t region = 0;  // of a text; its translations follow it and count as the same item
    bool isTranslation = false;
};

struct MovieContents {
    TimeScale scale = 600;
    TimeValue time = 0;
    TimeValue selectionStart = 0;
    TimeValue selectionDuration = 0;
    std::optional<Rect> box;  // the natural bounds until it is set
    std::vector<UserDataItem> items;
};

struct TrackImage {
    TrackContents track;
    std::optional<MediaContents> media;
};

struct MovieImage {
    MovieContents movie;
    std::vector<TrackImage> tracks;
};

// What the samples' data and descriptions take.
size_t SampleBytes(const MediaContents& media);

struct MediaRecord : Resource, MediaContents {
    size_t BytesHeld() const override { return SampleBytes(*this); }

    bool editsBegun = false;
    MediaHandler handler = nullptr;
};

struct TrackRecord : Resource, TrackContents {
    Movie movie = nullptr;
    Media media = nullptr;
};

struct UserDataRecord : Resource {
    Movie movie = nullptr;
    std::map<OSType, int32_t> counts;  // of the movie's items of each type
};

struct TimeBaseRecord : Resource {};

struct MovieRecord : Resource, MovieContents {
    std::vector<Track> tracks;
    int32_t lastTrackId = 0;
    Fixed rate = 0;
    bool showsProgress = false;
    UserData userData = nullptr;
    TimeBase timeBase = nullptr;
    std::map<std::string, Digest> flattenedInto;  // by the file's path, what tells what it last wrote there
};

struct EditStateRecord : Resource {
    size_t BytesHeld() const override;

    Movie movie = nullptr;
    MovieImage image;
};

MovieImage ImageOf(Movie movie);
Movie NewMovie(const MovieImage& image = {});
Track AddTrack(Movie movie, const TrackImage& image);
Media AddMedia(Track track, const MediaContents& contents);
UserData NewUserData(Movie movie);

// Brings back the tracks and the selection. Tracks that the image lacks are disposed of.
void RestoreEdits(Movie movie, const MovieImage& image);

// The edits of a segment, in the destination's time and media, to which the samples that they show are added.
EditList ImportSegment(Track source, Track destination, TimeValue start, TimeValue duration);

// A time in the movie's scale.
TimeValue TimeIn(Movie movie, const TimeRecord& record);

// Puts a movie back as it was when the scope that edits it is left by a failure, so that a failed edit changes
// nothing: its tracks, their edits, their media's samples and the selection. Media only grow, so the samples that
// were there still are, and only those added since are taken off; tracks made since are disposed of.
class EditGuard {
public:
    explicit EditGuard(Movie movie);
    ~EditGuard();

    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

private:
    struct Kept {
        Track track;
        EditList list;
        size_t samples;
    };

    void PutBack() const;

    Movie movie_;
    int failures_;
    int32_t lastTrackId_;
    TimeValue selectionStart_;
    TimeValue selectionDuration_;
    std::vector<Kept> tracks_;
};

}  // namespace qz::movie::qt
