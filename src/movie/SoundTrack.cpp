/*
 * Gives programs a movie's sound track: its volume, balance, tone and format, and the copying of
 * segments into it. NewSoundTrack and SoundTrackAt make the object and fill its SoundData, which
 * then serves as a cache beside the track. Getters refresh that cache from QuickTime where they
 * can and answer from it. Setters write to the track or to its media handler and mark the movie as
 * changed. Segment work is passed to TrackSegments, which shares the edit state kept in SoundData.
 */
#include "movie/SoundTrack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "movie/Audio3D.h"
#include "movie/TrackSegments.h"

namespace qz::movie {
namespace {

constexpr int32_t kMaxVolume = 2 * qt::kFullVolume;
// Unsigned, because the description holds the rate as 16.16 fixed point: 44100 shifted by 16 bits
// is 2890137600, too large for a signed 32-bit number.
constexpr uint32_t kDefaultSampleRate = 44100;
constexpr int16_t kStereo = 2;
constexpr qt::SoundDescription kDefaultFormat{
    .dataFormat = qt::Code("NONE"),
    .channelCount = kStereo,
    .sampleSize = 16,
    .sampleRate = kDefaultSampleRate << qt::kFixedShift,
};

// The format and the settings are as last read or set. They are the answer when QuickTime has none.
struct SoundData {
    MediaEdits edits;
    qt::SoundDescription format;
    uint32_t reserved[2];
    int32_t volume;
    int16_t balance;
    int16_t bass;
    int16_t treble;
};

// This size is given to the host as dataSize, so a change of layout has to be made knowingly.
static_assert(sizeof(SoundData) == 36);

SoundData& SoundOf(HostObject* object) { return DataOf<SoundData>(object, SoundTrackClass()); }

// False when the media has no samples yet, and so no description.
bool ReadFormat(qt::Media media, qt::Handle scratch, qt::SoundDescription& format) {
    // Asks for the first description only, so later ones with another format do not show. The call
    // resizes the handle to fit. If it is still smaller than the struct there was nothing to read,
    // and `format` is left as it was.
    qt::GetMediaSampleDescription(media, 1, scratch);
    if (qt::GetHandleSize(scratch) < int32_t{sizeof format}) return false;
    std::memcpy(&format, *scratch, sizeof format);
    return true;
}

// Refreshes the stored format and returns a reference to it inside the object's data. If the
// handle cannot be made or the media has no samples, the earlier format stands: a new track
// reports 44100, 16 bits and stereo.
const qt::SoundDescription& FormatOf(TrackWithMedia self) {
    qt::SoundDescription& format = SoundOf(self.object).format;
    if (qt::OwnedHandle scratch{qt::NewHandle(0)}) ReadFormat(self.media, scratch.get(), format);
    return format;
}

// Drops the fraction of the fixed-point rate: 0xAC440000 gives 44100.
int32_t SampleRate(TrackWithMedia self) { return FormatOf(self).sampleRate >> qt::kFixedShift; }
int32_t SampleSize(TrackWithMedia self) { return FormatOf(self).sampleSize; }
bool Stereo(TrackWithMedia self) { return FormatOf(self).channelCount == kStereo; }
OwnedString Compressor(TrackWithMedia self) { return StringFromFourCharCode(FormatOf(self).dataFormat); }

int32_t Volume(Track self) { return SoundOf(self.object).volume = qt::GetTrackVolume(self.track); }

void SetVolume(Track self, int32_t volume) {
    SoundData& sound = SoundOf(self.object);
    // The track keeps 16 bits, so a request for less than the least is held there rather than wrapped to a loud one.
    sound.volume = std::clamp<int32_t>(volume, INT16_MIN, kMaxVolume);
    // The cast loses nothing after the clamp. A request for -40000 is stored as -32768, where the
    // cast alone would have made it 25536.
    qt::SetTrackVolume(self.track, static_cast<int16_t>(sound.volume));
    self.owner.MarkChanged();
}

// The settings that the media's handler keeps. Bass and treble travel together, so setting one writes the other as
// this object last saw it.
void ReadBalance(qt::MediaHandler handler, SoundData& sound) { qt::MediaGetSoundBalance(handler, &sound.balance); }
void WriteBalance(qt::MediaHandler handler, SoundData& sound) { qt::MediaSetSoundBalance(handler, sound.balance); }

void ReadTone(qt::MediaHandler handler, SoundData& sound) {
    qt::MediaGetSoundBassAndTreble(handler, &sound.bass, &sound.treble);
}

void WriteTone(qt::MediaHandler handler, SoundData& sound) {
    qt::MediaSetSoundBassAndTreble(handler, sound.bass, sound.treble);
}

// Without a handler the answer is the value last read or set.
template <auto kField, auto kRead>
int32_t HandlerSetting(TrackWithMedia self) {
    SoundData& sound = SoundOf(self.object);
    if (qt::MediaHandler handler = qt::GetMediaHandler(self.media)) kRead(handler, sound);
    return sound.*kField;
}

// The field is stored before kWrite runs, because kWrite takes its values from the stored data.
// Without a handler neither the stored value nor the movie changes.
template <auto kField, auto kWrite>
void SetHandlerSetting(TrackWithMedia self, int32_t value) {
    qt::MediaHandler handler = qt::GetMediaHandler(self.media);
    if (!handler) return;
    SoundData& sound = SoundOf(self.object);
    sound.*kField = static_cast<int16_t>(value);
    kWrite(handler, sound);
    self.owner.MarkChanged();
}

template <auto kField, auto kRead, auto kWrite>
HostPropertyDefinition HandlerProperty(const char* name) {
    return Property<HandlerSetting<kField, kRead>, SetHandlerSetting<kField, kWrite>>(name, "Integer");
}

// Source matters only while this track is empty: its media then takes the time scale of the
// source's media. A new track at 44100 that receives sound from a media at 22050 changes to 22050,
// and goes back to 44100 if the copy fails.
void CopySound(TrackWithMedia self, const SegmentCopy& copy) {
    CopySegment(self, SoundOf(self.object).edits, copy, EmptyTrackScale::Source);
}

void InsertSilence(TrackWithMedia self, double start, double duration) {
    InsertEmptySegment(self, SoundOf(self.object).edits, start, duration);
}

// Ends edits that are still active, but only if the track is still in its movie, so a media that
// went with its track is not touched. It reaches the movie through the owner held in QTTrack's
// data, so it must run before that reference is dropped.
void Destroy(HostObject* object) {
    std::optional<TrackWithMedia> self = TrackWithMedia::Of(object);
    if (self && SoundOf(object).edits.active) qt::EndMediaEdits(self->media);
}

}  // namespace

// Here and below the edits count as active although none are begun. The first segment operation leaves them begun.
OwnedObject NewSoundTrack(EditableMovie movie) {
    // Width and height are 0 because sound has no picture. The media below counts time in samples,
    // 44100 to the second.
    qt::Track track = qt::NewMovieTrack(movie.movie, 0, 0, qt::kFullVolume);
    if (!track || !qt::NewTrackMedia(track, qt::kSoundMedia, kDefaultSampleRate, nullptr, 0)) return nullptr;
    // Marked before the object is made: the movie already has the new track, even if no object can
    // be returned for it.
    movie.MarkChanged();

    OwnedObject object = NewTrackObject(SoundTrackClass(), movie, track);
    if (!object) return nullptr;
    SoundData& sound = SoundOf(object.get());
    sound.edits.active = true;
    sound.format = kDefaultFormat;
    sound.volume = qt::kFullVolume;
    return object;
}

OwnedObject SoundTrackAt(EditableMovie movie, int32_t index) {
    qt::Track track = FindTrack(movie, index, qt::kSoundMedia);
    // The handle is made before the object, so a lack of memory gives nil and not an object whose
    // format was never read.
    qt::OwnedHandle scratch(track ? qt::NewHandle(0) : nullptr);
    OwnedObject object = scratch ? NewTrackObject(SoundTrackClass(), movie, track) : nullptr;
    if (!object) return nullptr;

    qt::Media media = qt::GetTrackMedia(track);
    SoundData& sound = SoundOf(object.get());
    if (!ReadFormat(media, scratch.get(), sound.format)) return object;
    sound.edits.active = true;
    // Bass and treble are read now because setting one writes both. For a track with bass 20 and
    // treble 10, setting the bass to 50 must write 50 and 10.
    if (qt::MediaHandler handler = qt::GetMediaHandler(media)) {
        ReadTone(handler, sound);
        ReadBalance(handler, sound);
    }
    return object;
}

HostClassDefinition& SoundTrackClass() {
    static HostPropertyDefinition properties[] = {
        Property<Volume, SetVolume>("Volume", "Integer"),
        HandlerProperty<&SoundData::balance, ReadBalance, WriteBalance>("Balance"),
        HandlerProperty<&SoundData::bass, ReadTone, WriteTone>("Bass"),
        HandlerProperty<&SoundData::treble, ReadTone, WriteTone>("Treble"),
        Property<SampleRate>("SampleRate", "Integer"),
        Property<SampleSize>("SampleSize", "Integer"),
        Property<Stereo>("Stereo", "Boolean"),
        Property<Compressor>("Compressor", "String"),
    };
    static HostMethodDefinition methods[] = {
        Method<InsertSegment<CopySound>>(
            "InsertSoundTrackSegment(sourceTrack As QTSoundTrack, sourcePosition As Double, sourceDuration As Double, "
            "destinationPosition As Double, copyMedia As Boolean, showProgress As Boolean)"),
        Method<InsertSilence>("InsertEmptySoundTrackSegment(thePosition As Double, theDuration As Double)"),
        Method<AppendSegment<CopySound>>(
            "AppendSoundTrackSegment(sourceTrack As QTSoundTrack, sourcePosition As Double, sourceDuration As Double, "
            "copyMedia As Boolean, showProgress As Boolean)"),
        Method<Set3D>("Set3D(threeDeeAudio As QT3DAudio)"),
        Method<Get3D>("Get3D() As QT3DAudio"),
    };
    // The size covers SoundData alone. The track and its owner are in QTTrack's data, which is
    // reached by naming TrackClass.
    static HostClassDefinition definition{
        .name = "QTSoundTrack",
        .superName = "QTTrack",
        .dataSize = sizeof(SoundData),
        .destructor = Destroy,
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
