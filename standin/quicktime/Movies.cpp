// A movie as a whole: its life, its time and its pictures.

#include "standin/quicktime/Movies.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "standin/quicktime/Graphics.h"
#include "standin/quicktime/Sequences.h"

namespace qz::movie::qt {
namespace {

// Turns a movie into a plain MovieImage and back, takes it apart, changes its time scale and draws
// its picture at a given time. NewMovie builds the live records that ImageOf leaves out, and
// DisposeMovie frees them. For a picture, GetMoviePict sizes a white canvas by the tracks' bounds,
// then DrawTrack leads a movie time through the track's edits to a media time, a sample and its
// pixels. Tracks are drawn in list order, so a later one covers an earlier one.
bool IsVisible(Track track) { return track->enabled && track->media && track->media->type == kVideoMedia; }

Rect FrameOf(Track track) {
    return {0, 0, int16_t(track->width >> kFixedShift), int16_t(track->height >> kFixedShift)};
}

// A sample that is marked as a sync sample is decoded on its own, whatever it really is.
void DrawTrack(Track track, TimeValue time, Image& canvas) {
    std::optional<double> mediaTime = track->list.MediaTimeAt(time);
    if (!mediaTime) return;
    // An edit of no duration asks for the sample at this one moment.
    std::vector<SampleTime> shown = track->media->SamplesIn({0, *mediaTime});
    if (shown.empty()) return;

    Image frame;
    // A difference frame needs those before it, back to a sync sample. With sync samples 0 and 5,
    // showing sample 7 decodes 5, 6 and 7.
    for (size_t index = track->media->SyncSampleFor(shown[0].index); index <= shown[0].index; ++index) {
        const Sample& sample = track->media->samples[index];
        frame = Decode(sample.description, sample.data, sample.isSync ? Image() : frame);
    }
    DrawScaled(frame, BoundsOf(frame), canvas, FrameOf(track));
}

}  // namespace

MovieImage ImageOf(Movie movie) {
    // Only the MovieContents base is copied, so the rate, the time base and other live state stay
    // behind.
    MovieImage image{*movie, {}};
    for (Track track : movie->tracks) {
        image.tracks.push_back({*track, std::nullopt});
        if (track->media) image.tracks.back().media = *track->media;
    }
    return image;
}

Movie NewMovie(const MovieImage& image) {
    Movie movie = Make<MovieRecord>("movie");
    static_cast<MovieContents&>(*movie) = image.movie;
    movie->timeBase = Make<TimeBaseRecord>("time base");
    // This must follow the copying of the contents, since NewUserData counts the items that the
    // movie holds by then.
    movie->userData = NewUserData(movie);
    for (const TrackImage& track : image.tracks) AddTrack(movie, track);
    return movie;
}

// DisposeMovieTrack takes the track off the movie's list, which ends the loop, so the movie itself
// must go last.
void DisposeMovie(Movie movie) {
    while (!movie->tracks.empty()) DisposeMovieTrack(movie->tracks.back());
    Dispose(movie->userData);
    Dispose(movie->timeBase);
    Dispose(movie);
}

// There is no screen to bring up to date.
OSErr UpdateMovie(Movie) { return OSErr::None; }
void MoviesTask(Movie, int32_t) {}

void SetMovieProgressProc(Movie movie, intptr_t procedure, int32_t) {
    // The procedure is only compared as a number and never called.
    movie->showsProgress = procedure == kDefaultProgressDialog;
}

TimeValue GetMovieDuration(Movie movie) {
    TimeValue duration = 0;
    for (Track track : movie->tracks) duration = std::max(duration, track->list.Duration());
    return duration;
}

TimeScale GetMovieTimeScale(Movie movie) { return movie->scale; }

void SetMovieTimeScale(Movie movie, TimeScale scale) {
    Require(scale > 0, Error::BadValue);
    double factor = double(scale) / movie->scale;
    // Checked on the longest track before anything changes.
    Require(GetMovieDuration(movie) * factor <= INT32_MAX, Error::BadValue);
    // If rescaling a later track throws, the guard puts back the lists already rescaled. The times
    // and the scale change only after that.
    EditGuard guard(movie);
    for (Track track : movie->tracks) track->list = track->list.Rescaled(factor);
    for (TimeValue* time : {&movie->time, &movie->selectionStart, &movie->selectionDuration}) {
        *time = std::lround(*time * factor);
    }
    movie->scale = scale;
}

TimeValue TimeIn(Movie movie, const TimeRecord& record) {
    Expect(record.base == movie->timeBase, "the time base of another movie");
    Require(record.scale > 0, Error::BadValue);
    // Multiplying first keeps the fraction: 3 at scale 2 is 900 in a movie of scale 600, where
    // dividing first would give 600.
    return std::bit_cast<int64_t>(record.value) * movie->scale / record.scale;
}

TimeBase GetMovieTimeBase(Movie movie) { return movie->timeBase; }
TimeValue GetMovieTime(Movie movie, Nil) { return movie->time; }
void SetMovieTime(Movie movie, const TimeRecord* record) { movie->time = TimeIn(movie, *record); }
Fixed GetMovieRate(Movie movie) { return movie->rate; }
void SetMovieRate(Movie movie, Fixed rate) { movie->rate = rate; }

void GetMovieNaturalBoundsRect(Movie movie, Rect* result) {
    *result = {};
    // Disabled tracks count too. Tracks of 320 by 240 and 160 by 300 give 320 by 300.
    for (Track track : movie->tracks) {
        result->right = std::max(result->right, FrameOf(track).right);
        result->bottom = std::max(result->bottom, FrameOf(track).bottom);
    }
}

void GetMovieBox(Movie movie, Rect* result) {
    GetMovieNaturalBoundsRect(movie, result);
    *result = movie->box.value_or(*result);
}

void SetMovieBox(Movie movie, const Rect* box) { movie->box = *box; }

PicHandle GetMoviePict(Movie movie, TimeValue time) {
    // The end itself is allowed, so time 0 passes even in a movie that lasts no time.
    Require(time >= 0 && time <= GetMovieDuration(movie), Error::BadValue);
    Require(std::ranges::any_of(movie->tracks, IsVisible), Error::NotFound);

    // The picture is the movie's bounds, where a track that draws nothing, as one without media, leaves its part
    // white. A movie no pixel wide or high has none.
    Rect bounds;
    GetMovieNaturalBoundsRect(movie, &bounds);
    Require(bounds.right > 0 && bounds.bottom > 0, Error::NotFound);
    Image canvas = NewImageOfSize(bounds.right, bounds.bottom, standin::kWhite);
    for (Track track : movie->tracks) {
        if (IsVisible(track)) DrawTrack(track, time, canvas);
    }
    return NewPicture(std::move(canvas));
}

PicHandle GetMoviePosterPict(Movie movie) { return GetMoviePict(movie, 0); }

// As a track's, the sum is held at the largest Integer.
int32_t GetMovieDataSize(Movie movie, TimeValue start, TimeValue duration) {
    // The sum has 64 bits because each track alone may give INT32_MAX.
    int64_t size = 0;
    for (Track track : movie->tracks) size += GetTrackDataSize(track, start, duration);
    return std::min<int64_t>(size, INT32_MAX);
}

}  // namespace qz::movie::qt
