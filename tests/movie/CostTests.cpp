// What a step costs as the movie grows. Each test makes the same step at two sizes in one run and compares the work:
// at four times the size a cost in proportion grows about four times, and one in proportion to the square sixteen
// times. Times are compared only with each other, each the least of a few tries.

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

constexpr int kGrowth = 4;

// Far enough from both four and sixteen that a busy machine does not move a ratio across it.
constexpr double kMostRatio = 8;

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

}  // namespace
}  // namespace qz::test
