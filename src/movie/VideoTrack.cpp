#include "movie/VideoTrack.h"

#include <cstdint>

#include "movie/FrameCompressor.h"
#include "movie/TrackSegments.h"

namespace qz::movie {
namespace {

// In the media's time scale, whatever frame rate the user has chosen.
constexpr qt::TimeValue kFrameDuration = 1;

// The media between the two durations holds the frames that this object has appended, and that wait to enter the track.
struct VideoData {
    MediaEdits edits;
    qt::TimeValue startMediaDuration;
    qt::TimeValue endMediaDuration;
    FrameCompressor compressor;
    uint32_t reserved[8];  // fills the block to its published size
};

static_assert(sizeof(VideoData) == 68);

VideoData& VideoOf(HostObject* object) { return DataOf<VideoData>(object, VideoTrackClass()); }

// A size is 16.16 fixed point, whose whole part is 16 bits.
bool FitsFixed(int32_t pixels) { return pixels >= INT16_MIN && pixels <= INT16_MAX; }
qt::Fixed ToFixed(int32_t pixels) { return static_cast<uint32_t>(pixels) << qt::kFixedShift; }

qt::Rect FrameOf(qt::Track track) {
    qt::Fixed width = 0;
    qt::Fixed height = 0;
    qt::GetTrackDimensions(track, &width, &height);
    return {0, 0, int16_t(width >> qt::kFixedShift), int16_t(height >> qt::kFixedShift)};
}

// False when there are such frames and they must wait on.
bool InsertWaitingFrames(TrackWithMedia self) {
    VideoData& video = VideoOf(self.object);
    qt::TimeValue start = video.startMediaDuration;
    qt::TimeValue waiting = video.endMediaDuration - start;
    if (waiting == 0) return true;

    if (Failed(qt::InsertMediaIntoTrack(self.track, qt::kEndOfTrack, start, waiting, qt::kFixedOne))) return false;
    video.startMediaDuration = video.endMediaDuration;
    self.owner.MarkChanged();
    return true;
}

// A copied segment, a paste or another object of the track may have added to the media since our last frame. Those
// samples are not ours to insert, and a difference frame that followed them would be decoded against the wrong picture.
bool MoveToEndOfMedia(TrackWithMedia self) {
    VideoData& video = VideoOf(self.object);
    qt::TimeValue end = qt::GetMediaDuration(self.media);
    if (end == video.endMediaDuration) return true;

    if (!InsertWaitingFrames(self)) return false;
    video.startMediaDuration = video.endMediaDuration = end;
    video.compressor.TearDown();
    return true;
}

void AddFrame(TrackWithMedia self, const CompressedFrame& frame) {
    VideoData& video = VideoOf(self.object);
    qt::OSErr status = qt::AddMediaSample(self.media, frame.data, 0, frame.size, kFrameDuration, frame.description, 1,
                                          frame.sampleFlags, nullptr);
    if (Failed(status)) {
        // The next frame must not be a difference from one that was never stored.
        video.compressor.TearDown();
    } else {
        video.endMediaDuration += kFrameDuration;
    }
}

void AppendPicture(TrackWithMedia self, HostObject* picture) {
    VideoData& video = VideoOf(self.object);
    if (!video.edits.active) self.owner.MarkChanged();

    // Even active edits are begun again, since deleting a segment ends them, and so may another object of the track.
    video.edits.Switch(self.media, true);
    if (!MoveToEndOfMedia(self)) return;

    std::optional<CompressedFrame> frame = video.compressor.Compress(picture, FrameOf(self.track));
    if (!frame) return;
    AddFrame(self, *frame);
    self.owner.ReportEdit();
}

bool SelectCompressionSettings(Track self) { return VideoOf(self.object).compressor.AskForSettings(); }

// The frames were appended before the segment was copied, so they must be in the track before it.
void CopyVideo(TrackWithMedia self, const SegmentCopy& copy) {
    if (!InsertWaitingFrames(self)) return;
    self.owner.MarkChanged();
    CopySegment(self, VideoOf(self.object).edits, copy, EmptyTrackScale::Own);
}

void Destroy(HostObject* object) {
    VideoData& video = VideoOf(object);
    video.compressor.Close();

    std::optional<TrackWithMedia> self = TrackWithMedia::Of(object);
    if (!self || !video.edits.active) return;
    InsertWaitingFrames(*self);
    qt::EndMediaEdits(self->media);
}

}  // namespace

OwnedObject NewVideoTrack(EditableMovie movie, int32_t width, int32_t height, int32_t timeScale) {
    if (!FitsFixed(width) || !FitsFixed(height)) return nullptr;
    qt::Track track = qt::NewMovieTrack(movie.movie, ToFixed(width), ToFixed(height), 0);
    qt::Media media = track ? qt::NewTrackMedia(track, qt::kVideoMedia, timeScale, nullptr, 0) : nullptr;
    if (!media) return nullptr;
    movie.MarkChanged();

    OwnedObject object = NewTrackObject(VideoTrackClass(), movie, track);
    if (object) VideoOf(object.get()).edits.Switch(media, true);
    return object;
}

OwnedObject VideoTrackAt(EditableMovie movie, int32_t index) {
    return NewTrackObject(VideoTrackClass(), movie, FindTrack(movie, index, qt::kVideoMedia));
}

HostClassDefinition& VideoTrackClass() {
    static HostMethodDefinition methods[] = {
        Method<AppendPicture>("AppendPicture(pic As Picture)"),
        Method<SelectCompressionSettings>("SelectCompressionSettings As Boolean"),
        Method<InsertSegment<CopyVideo>>(
            "InsertVideoTrackSegment(sourceTrack As QTVideoTrack, sourcePosition As Double, sourceDuration As Double, "
            "destinationPosition As Double, copyMedia As Boolean, showProgress As Boolean)"),
        Method<AppendSegment<CopyVideo>>(
            "AppendVideoTrackSegment(sourceTrack As QTVideoTrack, sourcePosition As Double, sourceDuration As Double, "
            "copyMedia As Boolean, showProgress As Boolean)"),
    };
    static HostClassDefinition definition{
        .name = "QTVideoTrack",
        .superName = "QTTrack",
        .dataSize = sizeof(VideoData),
        .destructor = Destroy,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
