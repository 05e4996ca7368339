// Editing all the tracks of a movie at once: segments, the selection, the scrap and edit states.

#include <algorithm>
#include <cmath>
#include <utility>

#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

using Scrap = std::optional<MovieImage>;

void RequireSegment(Movie movie, TimeValue start, TimeValue duration) {
    Require(start >= 0 && duration >= 0 && int64_t{start} + duration <= GetMovieDuration(movie), Error::BadValue);
}

bool AreAlike(Track a, Track b) {
    return a->media && b->media && a->media->type == b->media->type && a->width == b->width && a->height == b->height;
}

Track NewTrackLike(Track model, Movie movie) {
    Track track = NewMovieTrack(movie, model->width, model->height, model->volume);
    NewTrackMedia(track, model->media->type, model->media->scale, nullptr, 0);
    return track;
}

// A track that has ended by then stays as it is. A gap longer than the longest time fits no track.
void OpenGap(Track track, TimeValue at, int64_t duration) {
    if (at >= track->list.Duration()) return;
    Require(duration <= INT32_MAX, Error::BadValue);
    track->list.Insert(at, EditList::Empty(TimeValue(duration)));
}

// In 64 bits, since a time of one movie may pass the range in another's scale.
int64_t Rescale(TimeValue time, Movie from, Movie to) { return std::llround(double(time) * to->scale / from->scale); }

}  // namespace

// Each track of the source goes into one that is like it, or else into a new one. Whether a track can last so long
// shows only as it is changed: one that ends before the destination takes no gap, only the segment's own edits. A
// track that cannot fails the insert, and the guard puts back the tracks changed before it.
OSErr InsertMovieSegment(Movie source, Movie movie, TimeValue start, TimeValue duration, TimeValue at) {
    RequireSegment(source, start, duration);
    Require(at >= 0, Error::BadValue);
    int64_t inserted = Rescale(duration, source, movie);

    EditGuard guard(movie);
    std::vector<Track> others = movie->tracks;
    for (Track from : std::vector(source->tracks)) {
        if (!from->media) continue;
        auto alike = std::ranges::find_if(others, [from](Track other) { return AreAlike(from, other); });
        Track to = alike != others.end() ? *alike : NewTrackLike(from, movie);
        std::erase(others, to);

        EditList segment = ImportSegment(from, to, start, duration);
        OpenGap(to, at, inserted - segment.Duration());
        to->list.Insert(at, segment);
    }
    for (Track other : others) OpenGap(other, at, inserted);
    return OSErr::None;
}

// The longest track is the one that the empty time may take past the longest time, so it is checked before any
// track is changed.
OSErr InsertEmptyMovieSegment(Movie movie, TimeValue at, TimeValue duration) {
    RequireSegment(movie, at, 0);
    Require(duration >= 0 && int64_t{GetMovieDuration(movie)} + duration <= INT32_MAX, Error::BadValue);
    for (Track track : movie->tracks) track->list.Insert(at, EditList::Empty(duration));
    return OSErr::None;
}

OSErr ScaleMovieSegment(Movie movie, TimeValue start, TimeValue oldDuration, TimeValue newDuration) {
    RequireSegment(movie, start, oldDuration);
    Require(oldDuration > 0 && newDuration > 0, Error::BadValue);
    EditGuard guard(movie);
    for (Track track : movie->tracks) {
        EditList scaled = track->list.Slice(start, oldDuration).Rescaled(double(newDuration) / oldDuration);
        track->list.Erase(start, oldDuration);
        track->list.Insert(start, scaled);
    }
    return OSErr::None;
}

void GetMovieSelection(Movie movie, TimeValue* start, TimeValue* duration) {
    *start = movie->selectionStart;
    *duration = movie->selectionDuration;
}

void SetMovieSelection(Movie movie, TimeValue start, TimeValue duration) {
    movie->selectionStart = start;
    movie->selectionDuration = duration;
}

void ClearMovieSelection(Movie movie) {
    RequireSegment(movie, movie->selectionStart, movie->selectionDuration);
    for (Track track : movie->tracks) track->list.Erase(movie->selectionStart, movie->selectionDuration);
    movie->selectionDuration = 0;
}

Movie CopyMovieSelection(Movie movie) {
    RequireSegment(movie, movie->selectionStart, movie->selectionDuration);
    Require(movie->selectionDuration > 0, Error::NotFound);
    // The segment may not fit a new media, and then no copy is left behind.
    Movie copy = NewMovie();
    copy->scale = movie->scale;
    try {
        InsertMovieSegment(movie, copy, movie->selectionStart, movie->selectionDuration, 0);
    } catch (...) {
        DisposeMovie(copy);
        throw;
    }
    return copy;
}

Movie CutMovieSelection(Movie movie) {
    Movie cut = CopyMovieSelection(movie);
    ClearMovieSelection(movie);
    return cut;
}

// What is pasted takes the place of the selection, and is selected. When it cannot be inserted, the selection is
// put back as it was.
void PasteMovieSelection(Movie movie, Movie source) {
    EditGuard guard(movie);
    ClearMovieSelection(movie);
    InsertMovieSegment(source, movie, 0, GetMovieDuration(source), movie->selectionStart);
    movie->selectionDuration = Rescale(GetMovieDuration(source), source, movie);
}

OSErr PutMovieOnScrap(Movie movie, int32_t) {
    State<Scrap>() = ImageOf(movie);
    return OSErr::None;
}

Movie NewMovieFromScrap(int32_t) {
    Require(State<Scrap>().has_value(), Error::NotFound);
    return NewMovie(*State<Scrap>());
}

void RestoreEdits(Movie movie, const MovieImage& image) {
    std::vector<Track> leftOver = std::exchange(movie->tracks, {});
    for (const TrackImage& wanted : image.tracks) {
        auto found = std::ranges::find(leftOver, wanted.track.id, &TrackRecord::id);
        if (found == leftOver.end()) {
            AddTrack(movie, wanted);
            continue;
        }
        Track track = movie->tracks.emplace_back(*found);
        leftOver.erase(found);
        track->list = wanted.track.list;

        // A media only grows, unless its track has come back from an older state.
        if (wanted.media && track->media && wanted.media->samples.size() > track->media->samples.size()) {
            track->media->samples = wanted.media->samples;
        }
    }
    for (Track track : leftOver) DisposeMovieTrack(track);

    // The time stays where it was in seconds, within the movie as it is now.
    double time = std::round(double(movie->time) * image.movie.scale / movie->scale);
    movie->time = TimeValue(std::clamp<double>(time, 0, GetMovieDuration(movie)));
    movie->scale = image.movie.scale;
    SetMovieSelection(movie, image.movie.selectionStart, image.movie.selectionDuration);
}

size_t EditStateRecord::BytesHeld() const {
    size_t bytes = 0;
    for (const TrackImage& track : image.tracks) bytes += track.media ? SampleBytes(*track.media) : 0;
    return bytes;
}

MovieEditState NewMovieEditState(Movie movie) {
    MovieEditState state = Make<EditStateRecord>("edit state");
    state->movie = movie;
    state->image = ImageOf(movie);
    return state;
}

OSErr UseMovieEditState(Movie movie, MovieEditState state) {
    Expect(state->movie == movie, "the edit state of another movie");
    RestoreEdits(movie, state->image);
    return OSErr::None;
}

OSErr DisposeMovieEditState(MovieEditState state) {
    Use<MovieRecord>(state->movie);
    Dispose(state);
    return OSErr::None;
}

}  // namespace qz::movie::qt
