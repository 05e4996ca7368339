#include "movie/Track.h"

#include "movie/MoviePlugin.h"

namespace qz::movie {
namespace {

struct TrackData {
    qt::Track track;
    HostObject* owner;  // locked
};

static_assert(sizeof(TrackData) == 8);

TrackData& TrackDataOf(HostObject* object) { return DataOf<TrackData>(object, TrackClass()); }

bool Contains(qt::Movie movie, qt::Track track) {
    for (int32_t index = qt::GetMovieTrackCount(movie); index >= 1; --index) {
        if (qt::GetMovieIndTrack(movie, index) == track) return true;
    }
    return false;
}

qt::OSType TypeOf(qt::Media media) {
    qt::OSType type = 0;
    qt::GetMediaHandlerDescription(media, &type, nullptr, nullptr);
    return type;
}

double Duration(Track self) { return ToSeconds(qt::GetTrackDuration(self.track), qt::GetTrackMovie(self.track)); }
int32_t TimeDuration(TrackWithMedia self) { return qt::GetMediaDuration(self.media); }
int32_t TrackID(Track self) { return qt::GetTrackID(self.track); }
OwnedString MediaType(TrackWithMedia self) { return StringFromFourCharCode(TypeOf(self.media)); }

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
    qt::GetTrackNextInterestingTime(self.track, flags, from, qt::kFixedOne, &found, nullptr);
    self.owner.data.cachedTime = Failed(qt::GetMoviesError()) ? qt::GetMovieDuration(self.owner.movie) : found;
}

void FindFirstSample(Track self) { Search(self, qt::kNextMediaSample | qt::kEdgeAllowed, 0); }
void FindFirstKeyFrame(Track self) { Search(self, qt::kNextSyncSample | qt::kEdgeAllowed, 0); }
void FindNextKeyFrame(Track self) { Search(self, qt::kNextSyncSample, self.owner.data.cachedTime); }

void FindNextSample(Track self) {
    Search(self, QuickTimeAtLeast21() ? qt::kNextStep : qt::kNextMediaSample, self.owner.data.cachedTime);
}

void DeleteSegment(TrackWithMedia self, double start, double duration) {
    qt::Movie movie = self.owner.movie;
    qt::BeginMediaEdits(self.media);
    if (!Failed(qt::DeleteTrackSegment(self.track, ToTimeValue(start, movie), ToTimeValue(duration, movie)))) {
        self.owner.MarkChanged();
        self.owner.Refresh();
    }
    qt::EndMediaEdits(self.media);
    self.owner.CountEdit();
}

void Delete(Track self) {
    qt::Discard(TrackDataOf(self.object).track, qt::DisposeMovieTrack);
    self.owner.ReportEdit();
}

void Destroy(HostObject* object) { qt::Discard(TrackDataOf(object).owner, host::Unlock()); }

}  // namespace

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

OwnedObject NewTrackObject(const HostClassDefinition& itsClass, EditableMovie owner, qt::Track track) {
    OwnedObject object = track ? NewInstance(itsClass) : nullptr;
    if (object) TrackDataOf(object.get()) = {track, host::Retain(owner.object).release()};
    return object;
}

OwnedObject TrackAt(EditableMovie movie, int32_t index) {
    return NewTrackObject(TrackClass(), movie, qt::GetMovieIndTrack(movie.movie, index));
}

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
