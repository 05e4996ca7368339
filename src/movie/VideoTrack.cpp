#include "movie/VideoTrack.h"

#include "movie/FrameCompressor.h"
#include "movie/TrackSegments.h"

namespace qz::movie {
namespace {

// In the media's time scale, whatever frame rate the user has chosen.
constexpr qt::TimeValue kFrameDuration = 1;

struct VideoData {
    MediaEdits edits;  // while they are active, the media from startDuration on waits to enter the track
    FrameCompressor compressor;
    uint32_t reserved[9];  // fills the block to its published size
};

static_assert(sizeof(VideoData) == 68);

VideoData& VideoOf(HostObject* object) { return DataOf<VideoData>(object, VideoTrackClass()); }

qt::Fixed ToFixed(int32_t pixels) { return static_cast<uint32_t>(pixels) << qt::kFixedShift; }

qt::Rect FrameOf(qt::Track track) {
    qt::Fixed width = 0;
    qt::Fixed height = 0;
    qt::GetTrackDimensions(track, &width, &height);
    return {0, 0, int16_t(width >> qt::kFixedShift), int16_t(height >> qt::kFixedShift)};
}

// False when there are such frames and they must wait on.
bool InsertWaitingFrames(TrackWithMedia self) {
    MediaEdits& edits = VideoOf(self.object).edits;
    qt::TimeValue waiting = qt::GetMediaDuration(self.media) - edits.startDuration;
    if (!edits.active || waiting <= 0) return true;

    if (Failed(qt::InsertMediaIntoTrack(self.track, qt::kEndOfTrack, edits.startDuration, waiting, qt::kFixedOne))) {
        return false;
    }
    edits.startDuration += waiting;
    self.owner.MarkChanged();
    return true;
}

void AppendPicture(TrackWithMedia self, HostObject* picture) {
    VideoData& video = VideoOf(self.object);
    if (video.edits.active) {
        // Deleting a segment ends the edits behind our back, and so may another object of the same track.
        qt::BeginMediaEdits(self.media);
    } else {
        video.edits.Switch(self.media, true);
        self.owner.MarkChanged();
    }

    std::optional<CompressedFrame> frame = video.compressor.Compress(picture, FrameOf(self.track));
    if (!frame) return;
    qt::AddMediaSample(self.media, frame->data, 0, frame->size, kFrameDuration, frame->description, 1,
                       frame->sampleFlags, nullptr);
    self.owner.ReportEdit();
}

bool SelectCompressionSettings(Track self) { return VideoOf(self.object).compressor.AskForSettings(); }

// The copy switches the edits, after which nothing would tell which frames were still waiting.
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
