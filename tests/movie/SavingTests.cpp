// What the library saves as success opens again, and an edit that fails leaves the movie as it was, in memory and in
// its file.

#include <fstream>
#include <functional>

#include "movie/MovieFixture.h"
#include "standin/host/Pictures.h"
#include "support/Heap.h"

namespace qz::test {
namespace {

class Saving : public MovieTest {
protected:
    // Saves the movie, lets go of it and opens the file again.
    Object Reopened(Object& movie, const std::string& name = "movie") {
        EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
        movie = nullptr;
        return Open(name);
    }
};

// A media time that is computed in steps comes out a hair off the start of its sample, and the library takes it for
// that start. A copy that starts at the very beginning of the media then starts a hair below 0.
TEST_F(Saving, ASegmentCopiedAcrossTimeScalesOpensAgain) {
    Object movie = Create("source");
    NewVideoTrack(movie, "RGBK");
    movie.Set("TimeScale", 49);
    Select(movie, 3, 1);
    movie.Call("Copy");

    Object pasted = Create();
    pasted.Call("Paste");
    EXPECT_EQ(Frames(pasted), "K");
    pasted = Reopened(pasted);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(Frames(pasted), "K");
}

TEST_F(Saving, AFailedScaleChangesNoTrack) {
    Object movie = Create();
    NewVideoTrack(movie, "RGB");
    NewVideoTrack(movie, "R");
    movie = Reopened(movie);

    // The first track would still fit the longest time, the second not.
    constexpr double kTooLong = 3579139;
    movie.Call("ScaleMovieSegment", 0.0, 1.0, kTooLong, false);
    EXPECT_EQ(movie.Get<double>("Duration"), 3.0);
    EXPECT_EQ(Frames(movie), "RGB");
    EXPECT_EQ(movie.Call<Object>("Track", 2).Get<double>("Duration"), 1.0);
    movie = Reopened(movie);
    EXPECT_EQ(Frames(movie), "RGB");
    EXPECT_EQ(movie.Call<Object>("Track", 2).Get<double>("Duration"), 1.0);
}

// Scaling a second of time up to nearly the longest time, again and again, divides the rate at which the media plays
// each time. Where it would no longer be a number that the edits can carry, the scale fails.
TEST_F(Saving, ScalingDownARateAsFarAsItGoesKeepsTheMovieReadable) {
    Object movie = Film("R");
    movie.Set("TimeScale", 1);
    constexpr int kScales = 40;
    for (int scale = 0; scale < kScales; ++scale) movie.Call("ScaleMovieSegment", 0.0, 1.0, 2147483645.0, false);
    movie.Call<Object>("Track", 1).Call("DeleteTrackSegment", 1.0, 2147483647.0);
    int duration = movie.Get<int>("TimeDuration");
    movie = Reopened(movie);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie.Get<int>("TimeDuration"), duration);
    EXPECT_EQ(Frames(movie), "R");
}

TEST_F(Saving, AFailedInsertAddsNoTrack) {
    Object movie = Create();
    movie.Call<Object>("NewSoundTrack");
    Object source = Film("R", "source");
    movie.Call("InsertMovieSegment", source, 0.0, 1.0, 1e7, false);
    EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
    movie = Reopened(movie);
    EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
}

// The first track starts a second late, and the second, which has no media, ends three seconds before the longest
// time. Each edit would take one of them past it once the other had been changed.
TEST_F(Saving, AnEditThatWouldLastPastTheLongestTimeChangesNoTrack) {
    const std::pair<const char*, std::function<void(const Object&)>> cases[] = {
        {"offset", [](const Object& movie) { movie.Call<Object>("Track", 1).Set("TrackOffset", INT32_MAX - kSecond); }},
        {"empty segment", [](const Object& movie) { qt::InsertEmptyMovieSegment(MovieOf(movie), 0, 4 * kSecond); }},
    };
    constexpr int kLongest = INT32_MAX - 3 * kSecond;
    for (const auto& [name, edit] : cases) {
        Object movie = Film("RG");
        movie.Call<Object>("Track", 1).Set("TrackOffset", kSecond);
        qt::SetTrackOffset(qt::NewMovieTrack(MovieOf(movie), 0, 0, 0), kLongest);
        edit(movie);
        EXPECT_TRUE(Failed(qt::GetMoviesError())) << name;
        for (int reopened = 0; reopened < 2; ++reopened) {
            EXPECT_EQ(movie.Call<Object>("Track", 1).Get<int>("TrackOffset"), kSecond) << name;
            EXPECT_EQ(qt::GetTrackDuration(qt::GetMovieIndTrack(MovieOf(movie), 1)), 3 * kSecond) << name;
            EXPECT_EQ(qt::GetTrackDuration(qt::GetMovieIndTrack(MovieOf(movie), 2)), kLongest) << name;
            EXPECT_EQ(Frames(movie), "RG") << name;
            movie = Reopened(movie);
        }
    }
}

// The frames are copied into the media before the segment is found not to fit the longest time.
TEST_F(Saving, ATrackSegmentThatDoesNotFitAddsNoFrames) {
    Object source = Film("RG", "source");
    Object movie = Film("B");
    Object track = movie.Call<Object>("VideoTrack", 1);
    track.Set("TrackOffset", INT32_MAX - 2 * kSecond);
    track.Call("InsertVideoTrackSegment", source.Call<Object>("VideoTrack", 1), 0.0, 2.0, 0.0, true, false);
    EXPECT_EQ(track.Get<int>("TimeDuration"), 1);
    track = nullptr;
    EXPECT_EQ(StandIn().Inspect(MediaOf(movie)).ownSamples, 1);
}

TEST_F(Saving, ANewMovieFlattenedOntoItsOwnFileIsSavedAgain) {
    for (bool commit : {true, false}) {
        Object movie = Create();
        NewVideoTrack(movie, "R");
        movie.Call("Flatten", Item("movie"), false, false, false);
        NewVideoTrack(movie, "G");
        if (commit) {
            EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
        }
        movie = nullptr;
        EXPECT_EQ(Open().Get<int>("TrackCount"), 2) << (commit ? "committed" : "closed");
    }
}

// What a movie keeps of each file that it was flattened onto tells the file again, but is not the file's bytes.
TEST_F(Saving, AMovieFlattenedOntoManyFilesKeepsNoneOfTheirBytes) {
    constexpr int kSide = 256;
    constexpr int kFiles = 20;
    Object movie = Create();
    movie.Call<Object>("NewVideoTrack", kSide, kSide, 1).Call("AppendPicture", Picture('R'));
    movie.Call("Flatten", Item("copy"), false, false, false);
    size_t fileSize = Contents("copy").size();
    ASSERT_GT(fileSize, size_t{kSide * kSide});

    size_t before = HeapInUse();
    for (int copy = 0; copy < kFiles; ++copy) {
        movie.Call("Flatten", Item("copy" + std::to_string(copy)), false, false, false);
    }
    EXPECT_LT(HeapInUse(), before + fileSize);
}

// A new movie's first save takes the place only of what the movie itself put into its file. What the file has
// received since, from another movie or from elsewhere, stays.
TEST_F(Saving, ANewMovieIsNotSavedOverWhatItsFileReceivedSince) {
    {
        Object empty = Create("export");
        Object other = Film("RGB", "other");
        other.Call("Flatten", Item("export"), false, false, false);
        empty = nullptr;
        EXPECT_EQ(Frames(Open("export")), "RGB") << "flattened onto by another movie";
    }
    {
        Object first = Create("twice");
        Object second = Create("twice");
        NewVideoTrack(second, "RG");
        EXPECT_TRUE(second.Call<bool>("CommitChanges"));
        first = nullptr;
        EXPECT_EQ(Frames(Open("twice")), "RG") << "saved by a later movie of the same file";
    }
    {
        constexpr std::string_view kDocument = "a user's document";
        Object movie = Create("doc");
        std::ofstream(folder / "doc", std::ios::binary) << kDocument;
        movie = nullptr;
        EXPECT_EQ(Contents("doc"), kDocument) << "written by something else";
    }
}

// The scale goes back with the edits, and the position stays where it was in seconds.
TEST_F(Saving, UndoingATimeScaleKeepsThePosition) {
    Object movie = Film("RGB");
    movie.Set("Position", 1.0);
    movie.Call("SetUndoEditState");
    movie.Set("TimeScale", 1200);
    movie.Call("RestoreUndoEditState");
    EXPECT_EQ(movie.Get<int>("TimeScale"), kSecond);
    EXPECT_EQ(movie.Get<double>("Position"), 1.0);
    EXPECT_EQ(ColourOf(movie.Get<Object>("Picture")), 'G');
}

// A frame of more pixels than any fixed count that real movies stay under is shown, and kept when saved.
TEST_F(Saving, ALargeFrameIsShownAndKept) {
    constexpr int kSide = 4100;
    Object movie = Create();
    Object track = movie.Call<Object>("NewVideoTrack", kSide, kSide, 1);
    Append(track, "R");
    track = nullptr;
    movie = Reopened(movie);
    Object picture = movie.Get<Object>("Poster");
    ASSERT_TRUE(picture);
    Image poster = standin::ImageOf(picture);
    EXPECT_EQ(poster.width, kSide);
    EXPECT_EQ(poster.height, kSide);
    EXPECT_EQ(poster, Image(kSide, kSide, Filled('R').pixels[0]));
}

// The picture is the movie's natural bounds, whichever of its tracks draw: a track without media, or one that is
// disabled, leaves its part white.
TEST_F(Saving, APictureIsTheSizeOfTheMovie) {
    static constexpr int kLargeWidth = 20;
    static constexpr int kLargeHeight = 8;
    const struct {
        const char* name;
        std::function<void(const Object&)> make;
        int width;
        int height;
        bool showsRed;  // in the corner of the small track
    } cases[] = {
        {"beside a larger track without media",
         [](const Object& movie) {
             NewVideoTrack(movie, "R");
             movie.Call<Object>("NewVideoTrack", kLargeWidth, kLargeHeight, 0);
         },
         kLargeWidth, kLargeHeight, true},
        {"beside a larger track that is disabled",
         [](const Object& movie) {
             NewVideoTrack(movie, "R");
             Append(movie.Call<Object>("NewVideoTrack", kLargeWidth, kLargeHeight, 1), "G");
             movie.Call<Object>("Track", 2).Set("Enabled", false);
         },
         kLargeWidth, kLargeHeight, true},
        {"drawn only by a track no pixel wide",
         [](const Object& movie) {
             Append(movie.Call<Object>("NewVideoTrack", 0, kHeight, 1), "G");
             NewVideoTrack(movie, "R");
             movie.Call<Object>("Track", 2).Set("Enabled", false);
         },
         kWidth, kHeight, false},
    };
    for (const auto& [name, make, width, height, showsRed] : cases) {
        Object movie = Create();
        make(movie);
        Image expected(width, height, standin::kWhite);
        for (int y = 0; y < kHeight && showsRed; ++y) {
            for (int x = 0; x < kWidth; ++x) expected.At(x, y) = Filled('R').At(x, y);
        }
        for (const char* picture : {"Picture", "Poster"}) {
            Object got = movie.Get<Object>(picture);
            ASSERT_TRUE(got) << name << ", " << picture;
            EXPECT_TRUE(standin::ImageOf(got) == expected) << name << ", " << picture;
        }
    }
}

// A picture as large as a track that draws nothing is made where the memory holds it and its bitmap at once, and is
// otherwise nil with QuickTime's error for want of memory: the host is never left without the memory to take it.
TEST_F(Saving, APictureTooLargeForTheMemoryIsNil) {
    constexpr int kSide = 20000;  // 1.6 GB of pixels, held once or twice but never three times in 32 bits
    constexpr auto kOutOfMemory = static_cast<qt::OSErr>(-7);
    Object movie = Create();
    NewVideoTrack(movie, "R");
    EXPECT_FALSE(movie.Call<Object>("NewVideoTrack", kSide, kSide, 0));
    Object picture = movie.Get<Object>("Picture");
    if (!picture) {
        EXPECT_EQ(qt::GetMoviesError(), kOutOfMemory);
        return;
    }
    const host::HostPictureDescription& description = picture.Data<standin::PictureData>().description;
    EXPECT_EQ(description.width, kSide);
    EXPECT_EQ(description.height, kSide);
}

// A movie whose box is no pixel wide or high has nothing to show.
TEST_F(Saving, AMovieWhoseBoxIsEmptyHasNoPicture) {
    for (auto [width, height] : {std::pair{0, kHeight}, {kWidth, 0}}) {
        Object movie = Create();
        Append(movie.Call<Object>("NewVideoTrack", width, height, 1), "R");
        EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
        EXPECT_FALSE(movie.Get<Object>("Picture")) << width << " x " << height;
        EXPECT_FALSE(movie.Get<Object>("Poster")) << width << " x " << height;
    }
}

}  // namespace
}  // namespace qz::test
