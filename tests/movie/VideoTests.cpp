// Tracks in general, and building video from pictures.

#include "movie/MovieFixture.h"
#include "standin/host/Pictures.h"

namespace qz::test {
namespace {

class Video : public MovieTest {
protected:
    // An accepted dialog: a codec that stores differences, depth 24 and a key frame at every
    // second frame, so that RGBK has the key frames R and B.
    static constexpr standin::DialogAnswer kDifferences{qt::OSErr::None, standin::kDifferenceCodec, 24, 2};

    // The answer is set first, because the dialog runs inside SelectCompressionSettings. The
    // result is what a script would see: whether the settings were accepted.
    static bool Choose(const Object& track, standin::DialogAnswer answer) {
        StandIn().AnswerDialogs(answer);
        return track.Call<bool>("SelectCompressionSettings");
    }

    // The codec and the depth of the first track's nth kind of sample.
    static std::pair<qt::OSType, int> Format(const Object& movie, int index) {
        // The handle starts zeroed, so if no description is written the depth is 0, which no test
        // expects.
        qt::OwnedHandle handle(qt::NewHandleClear(sizeof(qt::ImageDescription)));
        qt::GetMediaSampleDescription(MediaOf(movie), index, handle.get());
        qt::ImageDescription description = *reinterpret_cast<qt::ImageDescription*>(*handle);
        return {description.codecType, description.depth};
    }
};

TEST_F(Video, ATrackTellsAndChangesItsProperties) {
    Object movie = Create();
    NewVideoTrack(movie, "RGB", 2);
    movie.Call<Object>("NewSoundTrack");
    Object track = movie.Call<Object>("Track", 1);
    // Three frames of one unit each, at 2 units a second, last 1.5 seconds.
    EXPECT_EQ(track.Get<double>("Duration"), 1.5);
    EXPECT_EQ(track.Get<int>("TimeDuration"), 3);
    EXPECT_EQ(track.Get<int>("TimeScale"), 2);
    EXPECT_EQ(track.Get<std::string>("MediaType"), "vide");
    // One second holds 2 frames here, and a frame takes 2 bytes for each pixel at the built-in
    // depth of 16.
    EXPECT_EQ(track.Call<int>("DataSize", 0, kSecond), 2 * kWidth * kHeight * 2);
    EXPECT_EQ(movie.Call<Object>("Track", 2).Get<int>("TrackID"), 2);
    EXPECT_EQ(movie.Call<Object>("Track", 2).Get<std::string>("MediaType"), "soun");
    EXPECT_FALSE(movie.Call<Object>("Track", 3));
    EXPECT_FALSE(movie.Call<Object>("VideoTrack", 2));
    // The index counts tracks of all kinds: the sound track is number 2, so number 1 is no sound
    // track and gives nothing.
    EXPECT_FALSE(movie.Call<Object>("SoundTrack", 1));

    // Start and length are in seconds. G lasts from 0.5 to 1.0, so this takes out exactly that
    // frame.
    track.Call("DeleteTrackSegment", 0.5, 0.5);
    EXPECT_EQ(Frames(movie), "RB");
    track.Set("TrackOffset", kSecond);
    track.Set("TimeScale", 25);
    EXPECT_TRUE(track.Get<bool>("Enabled"));
    track.Set("Enabled", false);
    EXPECT_EQ(track.Get<int>("TrackOffset"), kSecond);
    EXPECT_EQ(track.Get<int>("TimeScale"), 25);
    EXPECT_FALSE(track.Get<bool>("Enabled"));
}

TEST_F(Video, ATrackWhoseMediaFailedStaysAndCanBeDeleted) {
    Object movie = Create();
    // A time scale of 0 leaves a track without media: it is not returned and cannot be had as a
    // video track, yet Track(1) finds it.
    EXPECT_FALSE(NewVideoTrack(movie, "", 0));
    EXPECT_FALSE(movie.Call<Object>("VideoTrack", 1));
    Object track = movie.Call<Object>("Track", 1);
    EXPECT_EQ(track.Get<std::string>("MediaType"), "");
    track.Call("Delete");
    EXPECT_EQ(movie.Get<int>("TrackCount"), 0);
}

TEST_F(Video, PicturesOfEveryKindAreScaledToTheFrame) {
    Image small(2, 1, 0xFF0000);
    small.At(1, 0) = 0x0000FF;
    Image expected = Filled('R');
    // The column divided by half the width is 0 in the left half and 1 in the right, so red fills
    // the left and blue the right. That needs an even kWidth; with an odd one the last column
    // would give 2, beyond the small picture.
    for (int i = 0; i < kWidth * kHeight; ++i) expected.pixels[i] = small.At(i % kWidth / (kWidth / 2), 0);

    for (auto kind : {HostPictureKind::QuickDrawPicture, HostPictureKind::GraphicsWorld, HostPictureKind::Bitmap}) {
        Object movie = Create();
        // The track is a temporary: its release at the end of the statement puts the waiting frame
        // into the movie before the picture is read.
        NewVideoTrack(movie).Call("AppendPicture", NewPicture(kind, small));
        EXPECT_EQ(ImageOf(movie.Get<Object>("Picture")), expected) << int(kind);
    }
}

TEST_F(Video, NilAndUnknownPicturesGiveErasedFrames) {
    Object track = NewVideoTrack(Create(), "R");
    track.Call("AppendPicture", nullptr);
    Append(track, "G");
    track.Call("AppendPicture", standin::NewPicture({HostPictureKind{2}, this, 1, 1}));
    track = nullptr;
    // A picture that cannot be drawn still takes up its frame's time and comes out white, so G
    // keeps its place between the two.
    EXPECT_EQ(Frames(Open()), "RWGW");
}

TEST_F(Video, ATrackOpenedByIndexTakesMoreFrames) {
    Append(Film("RGB").Call<Object>("VideoTrack", 1), "K");
    EXPECT_EQ(Frames(Open()), "RGBK");
}

TEST_F(Video, WaitingFramesGoInFrontOfACopiedSegment) {
    Object source = Film("KW", "source").Call<Object>("VideoTrack", 1);
    for (bool copyMedia : {true, false}) {
        Object movie = Create();
        Object track = NewVideoTrack(movie, "RGB");
        track.Call("AppendVideoTrackSegment", source, 0, 2, copyMedia, false);
        // The copy has put the waiting RGB in first and left the edits open. With the media copied
        // there are RGB and KW, 5 samples; otherwise the media has its own 3, and the 2 of the
        // source are only referred to.
        EXPECT_EQ(StandIn().Inspect(MediaOf(movie)), (standin::MediaFacts{true, copyMedia ? 5 : 3, copyMedia ? 0 : 2}));
        Append(track, "R");
        // R goes to the end of RGBKW, and W, the source's second 1, lands at second 1 of the
        // track, which gives RWGBKWR. The nil source after it adds nothing.
        track.Call("InsertVideoTrackSegment", source, 1, 1, 1, copyMedia, false);
        track.Call("AppendVideoTrackSegment", nullptr, 0, 1, copyMedia, false);
        track = nullptr;
        EXPECT_FALSE(StandIn().Inspect(MediaOf(movie)).editsBegun);
        EXPECT_EQ(Frames(movie), "RWGBKWR");
    }
}

TEST_F(Video, WaitingFramesThatCannotBeInsertedStopTheCopyAndAreKept) {
    Object track = NewVideoTrack(Create(), "RG");
    // The single failure hits the insertion of R and G that must come before the copy, so K is not
    // copied. Both frames go on waiting and are inserted when the track is released.
    StandIn().FailNext("InsertMediaIntoTrack");
    track.Call("AppendVideoTrackSegment", Film("K", "source").Call<Object>("VideoTrack", 1), 0, 1, true, false);
    track = nullptr;
    EXPECT_EQ(Frames(Open()), "RG");
}

TEST_F(Video, WhatOthersAddToTheMediaIsNotInsertedAgain) {
    Object movie = Create();
    Object track = NewVideoTrack(movie, "R");
    // K goes straight into the movie while R still waits, so it comes first. B is added through a
    // second object for the same track, which is released before G goes in. Each frame must turn
    // up once, although the media gains samples that this track object did not add.
    movie.Call("AppendMovieSegment", Film("K", "source"), 0, 1, false);
    Append(track, "G");
    Append(movie.Call<Object>("VideoTrack", 1), "B");
    track = movie = nullptr;
    EXPECT_EQ(Frames(Open()), "KRBG");
}

TEST_F(Video, AFrameAfterACopiedSegmentIsAKeyFrame) {
    Object track = NewVideoTrack(Create());
    Choose(track, kDifferences);
    Append(track, "R");
    track.Call("AppendVideoTrackSegment", Film("B", "source").Call<Object>("VideoTrack", 1), 0, 1, true, false);
    // By the count of two, G would be a difference from R. What precedes it on playing is the
    // copied B, so it has to be a key frame, and the count starts again: K may be a difference.
    Append(track, "GK");
    track = nullptr;
    EXPECT_EQ(Frames(Open()), "RBGK");
    EXPECT_EQ(Frames(Open(), "KeyFrame"), "RBG");
}

TEST_F(Video, ASegmentInAnEmptyTrackLeavesAGapAndTheTimeScale) {
    Object track = NewVideoTrack(Create(), "", 30);
    track.Call("InsertVideoTrackSegment", Film("K", "source").Call<Object>("VideoTrack", 1), 0, 1, 2, true, false);
    // The empty track has nothing before second 2, so the gap shows up as its offset.
    EXPECT_EQ(track.Get<int>("TrackOffset"), 2 * kSecond);
    EXPECT_EQ(track.Get<int>("TimeScale"), 30);
}

TEST_F(Video, WaitingFramesSurviveACommitAndADeletion) {
    Object movie = Create();
    Object track = NewVideoTrack(movie, "R");
    // R is still waiting and not yet in the track, so there is nothing to cut, and R is there
    // beside G at the end.
    track.Call("DeleteTrackSegment", 0, 1);
    Append(track, "G");
    EXPECT_EQ(track.Get<int>("TimeDuration"), 2);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    track = movie = nullptr;
    EXPECT_EQ(Frames(Open()), "RG");
}

TEST_F(Video, AnAcceptedDialogChangesTheCodecAndTheKeyFrames) {
    Object track = NewVideoTrack(Create(), "", kSecond);
    EXPECT_TRUE(Choose(track, kDifferences));
    Append(track, "RGBK");
    track = nullptr;

    Object movie = Open();
    EXPECT_EQ(Format(movie, 1), std::pair(standin::kDifferenceCodec, 24));
    EXPECT_EQ(Frames(movie), "RGBK");
    EXPECT_EQ(Frames(movie, "KeyFrame"), "RB");
}

TEST_F(Video, ACancelledOrFailedDialogGoesBackToTheBuiltInSettings) {
    for (qt::OSErr refusal : {qt::OSErr::UserCancelled, qt::OSErr{-50}}) {
        Object track = NewVideoTrack(Create());
        EXPECT_TRUE(Choose(track, kDifferences));
        Append(track, "RG");
        EXPECT_FALSE(Choose(track, {refusal}));
        Append(track, "BK");
        // A dialog component that cannot be opened counts as a refusal too, so W is compressed
        // with the built-in settings.
        StandIn().FailNext("OpenDefaultComponent");
        EXPECT_FALSE(Choose(track, kDifferences));
        Append(track, "W");
        EXPECT_TRUE(Choose(track, kDifferences));
        track = nullptr;

        EXPECT_EQ(Format(Open(), 2), std::pair(qt::kRawCodec, 16));
        // The difference codec makes only R of RG a key frame. The raw frames B, K and W are all
        // key frames, and the choice accepted after W no longer changes them.
        EXPECT_EQ(Frames(Open(), "KeyFrame"), "RBKW");
    }
}

TEST_F(Video, AStepThatFailsCostsOneFrameOnly) {
    const struct {
        const char* routine;
        // How many calls in a row fail. NewGWorld failing once costs nothing, as G still arrives;
        // failing twice loses G.
        int calls;
        bool withDialog;
        // Frames appended before the failure is set. After R the sequence is already running, so
        // the failing step is one that handles G. After RW, G is due to be a key frame, and B must
        // not be stored as a difference from the G that was lost.
        const char* before;
        const char* frames;
    } cases[] = {
        {"NewGWorld", 1, false, "", "GB"},
        {"NewGWorld", 2, false, "", "B"},
        {"NewGWorld", 2, true, "", "B"},
        {"GetMaxCompressionSize", 1, false, "", "B"},
        {"NewHandle", 1, false, "", "B"},
        {"CompressSequenceBegin", 1, false, "", "B"},
        {"SCCompressSequenceBegin", 1, true, "", "B"},
        {"LockPixels", 1, false, "R", "RB"},
        {"CompressSequenceFrame", 1, false, "R", "RB"},
        {"SCCompressSequenceFrame", 1, true, "R", "RB"},
        {"AddMediaSample", 1, true, "RW", "RWB"},
    };
    for (const auto& [routine, calls, withDialog, before, frames] : cases) {
        Object track = NewVideoTrack(Create());
        if (withDialog) Choose(track, kDifferences);
        Append(track, before);
        StandIn().FailNext(routine, calls);
        Append(track, "GB");
        // Checked while the track is still alive, so a failing step has to give up its lock itself
        // and not leave it to the track's release.
        EXPECT_FALSE(StandIn().Live().contains("pixel lock")) << routine;
        track = nullptr;
        EXPECT_EQ(Frames(Open()), frames) << routine;
    }
}

}  // namespace
}  // namespace qz::test
