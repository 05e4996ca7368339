/*
 * Gives programs the members that tracks of different kinds share, and gives the subclasses their
 * way to a track. A host object holds a track pointer and a locked reference to its movie's
 * object. Track::Of turns these into a usable Track only after finding the pointer in the movie's
 * present list of tracks, with TrackIndexes keeping that check quick. Changes are then reported to
 * the owner, and the sample searches leave their result in the owner's cached time.
 */
#include "movie/Track.h"

#include <new>
#include <unordered_map>

#include "movie/MoviePlugin.h"

namespace qz::movie {
namespace {

struct TrackData {
    qt::Track track;
    HostObject* owner;  // locked
};

// Two pointers of four bytes: the layout is for a 32-bit process.
static_assert(sizeof(TrackData) == 8);

// Names TrackClass even for an object of a subclass, because that is the part of its data meant
// here.
TrackData& TrackDataOf(HostObject* object) { return DataOf<TrackData>(object, TrackClass()); }

// Where each track was last seen in its movie. A member of a track object looks there first, so that it costs the
// same in a movie of any size. The track may have been disposed of, so it is only compared, never asked. A hint that
// has gone stale costs one search, which puts the hints of all that movie's tracks right.
class TrackIndexes {
public:
    // A hint counts only after the movie confirms it. A missing or wrong hint falls through to the
    // full search, so it can cost time but cannot change the answer.
    bool Contains(qt::Movie movie, qt::Track track) {
        auto hint = indexes_.find(track);
        if (hint != indexes_.end() && IsAt(movie, track, hint->second)) return true;
        return Search(movie, track);
    }

private:
    // Past this many, and twice the tracks of the movie searched, most hints are of tracks long gone.
    static constexpr size_t kFewHints = 1024;

    // The count is tested first: a hint of 5 in a movie now down to 4 tracks is rejected without
    // asking for a fifth.
    static bool IsAt(qt::Movie movie, qt::Track track, int32_t index) {
        return index <= qt::GetMovieTrackCount(movie) && qt::GetMovieIndTrack(movie, index) == track;
    }

    bool Search(qt::Movie movie, qt::Track track) {
        int32_t count = qt::GetMovieTrackCount(movie);
        // For a movie of 10 tracks the limit is 1044 hints. Clearing loses nothing that matters,
        // since the loop below stores this movie's hints again.
        if (indexes_.size() > kFewHints + 2 * size_t(count)) indexes_.clear();
        bool found = false;
        // Indexes run from 1 to the count. The loop does not stop at a match, because the
        // remaining tracks need their hints renewed too.
        for (int32_t index = count; index >= 1; --index) {
            qt::Track each = qt::GetMovieIndTrack(movie, index);
            found = found || each == track;
            Remember(each, index);
        }
        return found;
    }

    // Without memory for a hint the search is made again next time.
    void Remember(qt::Track track, int32_t index) {
        try {
            indexes_[track] = index;
        } catch (const std::bad_alloc&) {
            // Gives memory back and leaves the search intact, which reads the movie and not the
            // map.
            indexes_.clear();
        }
    }

    // Keyed by the track alone, without its movie. If a later track gets the address of one that
    // is gone, IsAt tests the old index against the movie in question.
    std::unordered_map<qt::Track, int32_t> indexes_;
};

// One table serves the track objects of different movies.
bool Contains(qt::Movie movie, qt::Track track) {
    static TrackIndexes indexes;
    return indexes.Contains(movie, track);
}

qt::OSType TypeOf(qt::Media media) {
    qt::OSType type = 0;
    qt::GetMediaHandlerDescription(media, &type, nullptr, nullptr);
    return type;
}

// A track's duration is in the movie's time scale, a media's in its own. For two seconds of sound
// in a movie at 600 with a media at 44100, the track has 1200 units and the media 88200, and this
// returns 2.0.
double Duration(Track self) { return ToSeconds(qt::GetTrackDuration(self.track), qt::GetTrackMovie(self.track)); }
int32_t TimeDuration(TrackWithMedia self) { return qt::GetMediaDuration(self.media); }
int32_t TrackID(Track self) { return qt::GetTrackID(self.track); }
OwnedString MediaType(TrackWithMedia self) { return StringFromFourCharCode(TypeOf(self.media)); }

// Takes plain time units, where DeleteSegment takes seconds.
int32_t DataSize(Track self, int32_t start, int32_t duration) {
    return qt::GetTrackDataSize(self.track, start, duration);
}

bool Enabled(Track self) { return qt::GetTrackEnabled(self.track); }

// Programs switch tracks on and off for playing, so this alone does not have the movie saved.
void SetEnabled(Track self, bool enabled) {
    qt::SetTrackEnabled(self.track, enabled);
    self.owner.CountEdit();
}

int32_t Offset(Track self) { return qt::GetTrackOffset(self.track); }

void SetOffset(Track self, int32_t offset) {
    qt::SetTrackOffset(self.track, offset);
    self.owner.MarkChanged();
}

int32_t TimeScale(TrackWithMedia self) { return qt::GetMediaTimeScale(self.media); }

void SetTimeScale(TrackWithMedia self, int32_t scale) {
    qt::SetMediaTimeScale(self.media, scale);
    self.owner.MarkChanged();
    self.owner.CountEdit();
}

// Moves the owner's cached time, and not the movie's own. Past the last sample QuickTime finds the time -1.
void Search(Track self, int16_t flags, qt::TimeValue from) {
    qt::TimeValue found = 0;
    // The rate of kFixedOne makes the search run forwards. The null says that the sample's
    // duration is not wanted.
    qt::GetTrackNextInterestingTime(self.track, flags, from, qt::kFixedOne, &found, nullptr);
    // The error is read directly after the search, before another Movie Toolbox call can replace
    // it. A failed search puts the cached time at the end of the movie.
    self.owner.data.cachedTime = Failed(qt::GetMoviesError()) ? qt::GetMovieDuration(self.owner.movie) : found;
}

// kEdgeAllowed lets a sample that begins exactly at 0 count as found. The searches for the next
// one leave it out, or they would find the sample they start from again.
void FindFirstSample(Track self) { Search(self, qt::kNextMediaSample | qt::kEdgeAllowed, 0); }
void FindFirstKeyFrame(Track self) { Search(self, qt::kNextSyncSample | qt::kEdgeAllowed, 0); }
void FindNextKeyFrame(Track self) { Search(self, qt::kNextSyncSample, self.owner.data.cachedTime); }

void FindNextSample(Track self) {
    // Before QuickTime 2.1, or when its version could not be read, the search goes by media
    // samples.
    Search(self, QuickTimeAtLeast21() ? qt::kNextStep : qt::kNextMediaSample, self.owner.data.cachedTime);
}

void DeleteSegment(TrackWithMedia self, double start, double duration) {
    qt::Movie movie = self.owner.movie;
    qt::BeginMediaEdits(self.media);
    // The seconds are converted with the movie's scale, as track time requires. A failed deletion
    // neither marks the movie nor refreshes it, but the edits are still ended and counted.
    if (!Failed(qt::DeleteTrackSegment(self.track, ToTimeValue(start, movie), ToTimeValue(duration, movie)))) {
        self.owner.MarkChanged();
        self.owner.Refresh();
    }
    qt::EndMediaEdits(self.media);
    self.owner.CountEdit();
}

// Another object may still hold the same track pointer. Track::Of gives nothing for it from now
// on, because the movie no longer lists the track.
void Delete(Track self) {
    qt::Discard(TrackDataOf(self.object).track, qt::DisposeMovieTrack);
    self.owner.ReportEdit();
}

// Gives back the movie's object only. The track stays in the movie.
void Destroy(HostObject* object) { qt::Discard(TrackDataOf(object).owner, host::Unlock()); }

}  // namespace

// The order matters: the object must exist before its data is read, and the owner must yield a
// movie before that movie can be searched. The track pointer is not handed to QuickTime until the
// search has found it.
std::optional<Track> Track::Of(HostObject* object) {
    if (!object) return std::nullopt;
    const TrackData& data = TrackDataOf(object);
    std::optional<EditableMovie> owner = EditableMovie::Of(data.owner);
    if (!data.track || !owner || !Contains(owner->movie, data.track)) return std::nullopt;
    return Track{object, data.track, *owner};
}

std::optional<TrackWithMedia> TrackWithMedia::Of(HostObject* object) {
    std::optional<Track> track = Track::Of(object);
    qt::Media media = track ? qt::GetTrackMedia(track->track) : nullptr;
    if (!media) return std::nullopt;
    return TrackWithMedia{*track, media};
}

// Accepts a null track, so callers can pass on a lookup that failed. The reference is taken only
// once there is an object to hold it, and Destroy gives it back.
OwnedObject NewTrackObject(const HostClassDefinition& itsClass, EditableMovie owner, qt::Track track) {
    OwnedObject object = track ? NewInstance(itsClass) : nullptr;
    if (object) TrackDataOf(object.get()) = {track, host::Retain(owner.object).release()};
    return object;
}

OwnedObject TrackAt(EditableMovie movie, int32_t index) {
    return NewTrackObject(TrackClass(), movie, qt::GetMovieIndTrack(movie.movie, index));
}

// The index counts tracks of every type, not only the wanted one. With video at 1 and sound at 2,
// asking for sound at 1 gives null and at 2 gives the track.
qt::Track FindTrack(EditableMovie movie, int32_t index, qt::OSType mediaType) {
    qt::Track track = qt::GetMovieIndTrack(movie.movie, index);
    qt::Media media = track ? qt::GetTrackMedia(track) : nullptr;
    return media && TypeOf(media) == mediaType ? track : nullptr;
}

HostClassDefinition& TrackClass() {
    static HostPropertyDefinition properties[] = {
        Property<Duration>("Duration", "Double"),
        Property<Enabled, SetEnabled>("Enabled", "Boolean"),
        Property<MediaType>("MediaType", "String"),
        Property<Offset, SetOffset>("TrackOffset", "Integer"),
        Property<TimeScale, SetTimeScale>("TimeScale", "Integer"),
        Property<TimeDuration>("TimeDuration", "Integer"),
        Property<TrackID>("TrackID", "Integer"),
    };
    static HostMethodDefinition methods[] = {
        Method<FindFirstSample>("FindFirstSample()"),
        Method<FindNextSample>("FindNextSample()"),
        Method<FindFirstKeyFrame>("FindFirstKeyFrame()"),
        Method<FindNextKeyFrame>("FindNextKeyFrame()"),
        Method<DataSize>("DataSize(startTime as integer, durationTime As Integer) As Integer"),
        Method<DeleteSegment>("DeleteTrackSegment(startTime As Double, duration As Double)"),
        Method<Delete>("Delete()"),
    };
    static HostClassDefinition definition{
        .name = "QTTrack",
        .dataSize = sizeof(TrackData),
        .destructor = Destroy,
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
