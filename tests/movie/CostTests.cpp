// What a step costs as the movie grows. Each test makes the same step at two sizes in one run and compares the work:
// at four times the size a cost in proportion grows about four times, and one in proportion to the square sixteen
// times. Times are compared only with each other, each the least of a few tries.

#include <algorithm>
#include <chrono>
#include <functional>

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

constexpr int kGrowth = 4;

// Far enough from both four and sixteen that a busy machine does not move a ratio across it.
constexpr double kMostRatio = 8;

constexpr int kTries = 3;

double LeastSeconds(const std::function<void()>& step) {
    double least = 1e9;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        auto start = std::chrono::steady_clock::now();
        step();
        least = std::min(least, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return least;
}

class Cost : public MovieTest {};

// Every member of a track object checks that the track is still its movie's.
TEST_F(Cost, AMemberOfEachTrackCostsInProportionToTheTracks) {
    auto callsFor = [&](int tracks) {
        Object movie = Create("tracks " + std::to_string(tracks));
        for (int track = 0; track < tracks; ++track) qt::NewMovieTrack(MovieOf(movie), 0, 0, qt::kFullVolume);
        int before = StandIn().CountCalls("GetMovieIndTrack") + StandIn().CountCalls("GetMovieTrackCount");
        for (int index = 1; index <= tracks; ++index) {
            EXPECT_EQ(movie.Call<Object>("Track", index).Get<int>("TrackID"), index);
        }
        return StandIn().CountCalls("GetMovieIndTrack") + StandIn().CountCalls("GetMovieTrackCount") - before;
    };
    constexpr int kTracks = 200;
    EXPECT_LT(callsFor(kGrowth * kTracks), kMostRatio * callsFor(kTracks));
}

// A track whose every frame is an edit of its own, as copying frame by frame makes it.
TEST_F(Cost, AStepToTheNextSampleCostsInProportionToTheTrack) {
    constexpr int kSteps = 20;
    auto secondsFor = [&](int frames) {
        Object movie = Create("frames " + std::to_string(frames));
        NewVideoTrack(movie, std::string(frames, 'R'));
        qt::Track track = qt::GetMovieIndTrack(MovieOf(movie), 1);
        qt::DeleteTrackSegment(track, 0, qt::GetTrackDuration(track));
        for (int frame = 0; frame < frames; ++frame) {
            qt::InsertMediaIntoTrack(track, qt::kEndOfTrack, frame, 1, qt::kFixedOne);
        }
        Object object = movie.Call<Object>("Track", 1);
        return LeastSeconds([&] {
            object.Call("FindFirstSample");
            for (int step = 0; step < kSteps; ++step) object.Call("FindNextSample");
        });
    };
    constexpr int kFrames = 400;
    double small = secondsFor(kFrames);
    EXPECT_LT(secondsFor(kGrowth * kFrames), kMostRatio * small);
}

// Each frame is compressed into a locked block, which is found by its address and not among every block that the
// library has made. A cost that does not grow stays far below four times.
TEST_F(Cost, AFrameCostsTheSameHoweverManyBlocksCameBefore) {
    Object movie = Create();
    Object track = NewVideoTrack(movie);
    Object picture = Picture('R');
    constexpr int kFrames = 25;
    auto append = [&] {
        for (int frame = 0; frame < kFrames; ++frame) track.Call("AppendPicture", picture);
    };
    double first = LeastSeconds(append);
    constexpr int kBlocks = 100'000;
    for (int block = 0; block < kBlocks; ++block) qt::DisposeHandle(qt::NewHandle(0));
    EXPECT_LT(LeastSeconds(append), kGrowth * first);
}

}  // namespace
}  // namespace qz::test
