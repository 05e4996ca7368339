// What a step costs as the movie grows. Each test makes the same step at two sizes in one run and counts the work that
// the library does for it: the calls made, or what its searches look at. At four times the size a cost in proportion
// grows about four times, and one in proportion to the square sixteen times.

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

constexpr int kGrowth = 4;

// Between four and sixteen, with room above four for a search by halving, which adds a logarithm.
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

// A track whose every frame is an edit of its own, as copying frame by frame makes it. A step, near the start or near
// the end, looks at the samples of the edit where it starts and of the few after it, and not at the rest of the track,
// so it costs about the same however long that is.
TEST_F(Cost, AStepToTheNextSampleCostsTheSameHoweverLongTheTrack) {
    constexpr int kSteps = 20;
    auto comparisonsFor = [&](int frames) {
        Object movie = Create("frames " + std::to_string(frames));
        NewVideoTrack(movie, std::string(frames, 'R'));
        qt::Track track = qt::GetMovieIndTrack(MovieOf(movie), 1);
        qt::DeleteTrackSegment(track, 0, qt::GetTrackDuration(track));
        for (int frame = 0; frame < frames; ++frame) {
            qt::InsertMediaIntoTrack(track, qt::kEndOfTrack, frame, 1, qt::kFixedOne);
        }
        Object object = movie.Call<Object>("Track", 1);
        int64_t before = StandIn().Searched().samplesCompared;
        object.Call("FindFirstSample");
        for (int step = 0; step < kSteps; ++step) object.Call("FindNextSample");
        movie.Set("TimeValue", (frames - kSteps - 1) * kSecond);
        for (int step = 0; step < kSteps; ++step) object.Call("FindNextSample");
        return StandIn().Searched().samplesCompared - before;
    };
    constexpr int kFrames = 400;
    // Only the search by halving for the samples of an edit grows with the track, by a logarithm: about a fifth here.
    constexpr double kMostLogarithmicRatio = 1.5;
    int64_t fewer = comparisonsFor(kFrames);
    int64_t more = comparisonsFor(kGrowth * kFrames);
    EXPECT_LT(more, kMostLogarithmicRatio * fewer);
}

// An item is added after the others of its type without counting them, and only the search for one by its index goes
// through the items. Adding them all, by either call, and reading the last costs in proportion to the items.
TEST_F(Cost, AddingUserDataCostsInProportionToTheItems) {
    auto visitsFor = [&](int count) {
        Object movie = Create("items " + std::to_string(count));
        Object items = movie.Get<Object>("UserData");
        int64_t before = StandIn().Searched().itemsVisited;
        for (int index = 1; index <= count; ++index) {
            items.Call("AddUserData", "note", "");
            items.Call("SetUserDataText", "name", index, "", 0);
        }
        CountedString value;
        EXPECT_TRUE(items.Call<bool>("GetUserData", "note", count, &value));
        return StandIn().Searched().itemsVisited - before;
    };
    constexpr int kItems = 500;
    EXPECT_LT(visitsFor(kGrowth * kItems), kMostRatio * visitsFor(kItems));
}

// Each frame is compressed into a locked block, which is found by its address and not among every record that the
// library has made.
TEST_F(Cost, AFrameCostsTheSameHoweverManyBlocksCameBefore) {
    Object movie = Create();
    Object track = NewVideoTrack(movie);
    Object picture = Picture('R');
    constexpr int kFrames = 25;
    auto visitsToAppend = [&] {
        int64_t before = StandIn().Searched().recordsVisited;
        for (int frame = 0; frame < kFrames; ++frame) track.Call("AppendPicture", picture);
        return StandIn().Searched().recordsVisited - before;
    };
    int64_t first = visitsToAppend();
    constexpr int kBlocks = 1'000;
    for (int block = 0; block < kBlocks; ++block) qt::DisposeHandle(qt::NewHandle(0));
    EXPECT_EQ(visitsToAppend(), first);
}

// Each frame of an effect draws its two sources, whose worlds are found by the address of their pixels and not among
// every record that the library has made.
TEST_F(Cost, AnEffectFrameCostsTheSameHoweverManyRecordsCameBefore) {
    Object effect = host->Call<Object>("GetQTCrossFadeEffect");
    constexpr int kFrames = 10;
    Object sequence = host->New("QTEffectSequence", effect, Picture('K'), Picture('W'), kFrames);
    auto visitsToDraw = [&] {
        int64_t before = StandIn().Searched().recordsVisited;
        for (int frame = 1; frame <= kFrames; ++frame) {
            sequence.Set("Frame", frame);
            sequence.Get<Object>("Image");
        }
        return StandIn().Searched().recordsVisited - before;
    };
    int64_t first = visitsToDraw();
    constexpr int kBlocks = 1'000;
    for (int block = 0; block < kBlocks; ++block) qt::DisposeHandle(qt::NewHandle(0));
    EXPECT_EQ(visitsToDraw(), first);
}

}  // namespace
}  // namespace qz::test
