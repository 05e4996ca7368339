// EditableMovie: time, segments, the clipboard, and what reaches the file.

#include <cmath>
#include <fstream>
#include <functional>

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

using Editing = MovieTest;

// Times come in two measures here: `Duration` and `Position` are in seconds, while `TimeDuration`,
// `TimeValue` and the arguments of `DataSize` are in units of the movie's scale, `kSecond` to a
// second.
TEST_F(Editing, ReopeningShowsTheFramesThatWereAppended) {
    Object movie = Film("RGB");
    EXPECT_EQ(Frames(movie), "RGB");
    EXPECT_EQ(movie.Get<double>("Duration"), 3.0);
    EXPECT_EQ(movie.Get<int>("TimeDuration"), 3 * kSecond);
    // The span starts at one second and lasts two, so it covers G and B: two frames of `kWidth` by
    // `kHeight` pixels at two bytes each.
    EXPECT_EQ(movie.Call<int>("DataSize", kSecond, 2 * kSecond), 2 * kWidth * kHeight * 2);
    EXPECT_EQ(movie.Get<int>("Handle"), reinterpret_cast<intptr_t>(MovieOf(movie)));

    // A time of 1.5 seconds falls inside the second frame, so the picture is G, while the poster
    // stays at the first frame.
    movie.Set("Position", 1.5);
    EXPECT_EQ(ColourOf(movie.Get<Object>("Picture")), 'G');
    EXPECT_EQ(ColourOf(movie.Get<Object>("Poster")), 'R');
    // The forced failure hits the conversion after the frame itself could be read, and the
    // property must then give nil.
    StandIn().FailNext("PictureToDIB");
    EXPECT_FALSE(movie.Get<Object>("Picture"));
}

TEST_F(Editing, GivesNilForFilesThatCannotBeOpenedOrMade) {
    std::ofstream(folder / "text") << "not a movie";
    EXPECT_FALSE(Open("text"));
    EXPECT_FALSE(Open("missing"));
    EXPECT_FALSE(Create("missing/movie"));
    // Most file systems limit a name to 255 characters or bytes, so a name of 300 cannot be made
    // even though its folder exists.
    EXPECT_FALSE(Create(std::string(300, 'x')));
    EXPECT_FALSE(host->New("FolderItem").Call<Object>("CreateMovie"));

    // The object is dropped at once, with no edit made. The file held plain text that `Open`
    // refused above, so opening it now shows that creating the movie had already replaced it.
    Create("text");
    EXPECT_EQ(Open("text").Get<int>("TrackCount"), 0) << "a new movie replaces the file, even unedited";
}

TEST_F(Editing, PositionIsTruncatedAndKeptInsideTheMovie) {
    Object movie = Film("RGB");
    // With 600 units to a second, 2.5 gives 1500, and 0.0016 gives 0.96, which is cut to 0 and not
    // rounded to 1. The film ends at 1800, so 4 seconds (2400) stops there. 1e7 seconds would be
    // 6e9 units, more than 32 bits hold, so the limit has to be applied before the conversion to
    // an integer; NaN ends up at 0.
    const std::pair<double, int> cases[] = {{2.5, 1500}, {0.7, 420},  {0.0016, 0}, {-1, 0},
                                            {4, 1800},   {1e7, 1800}, {-1e30, 0},  {NAN, 0}};
    for (auto [seconds, time] : cases) {
        movie.Set("Position", seconds);
        // `EOF` is read before any other time property, so it shows that setting `Position` alone
        // brings the cached time up to date.
        EXPECT_EQ(movie.Get<bool>("EOF"), time == 1800) << seconds;
        EXPECT_EQ(movie.Get<int>("TimeValue"), time) << seconds;
    }

    // Unlike `Position`, `TimeValue` is not held inside the movie: 2100 units lie past the end at
    // 1800 and read back as 3.5 seconds.
    movie.Set("TimeValue", 2100);
    EXPECT_EQ(movie.Get<double>("Position"), 3.5);
    // A new scale keeps the length in seconds, so three seconds become 300 units where they were
    // 1800.
    movie.Set("TimeScale", 100);
    EXPECT_EQ(movie.Get<int>("TimeScale"), 100);
    EXPECT_EQ(movie.Get<int>("TimeDuration"), 300);
}

TEST_F(Editing, TheEndIsJudgedByTheCachedTime) {
    Object movie = Film("R");
    // The record says one second, as value 1 at scale 1, which is the end of this one-frame film.
    // It goes straight to QuickTime, so the movie object does not learn of the move and `EOF`
    // stays false until reading `Position` refreshes the cached time.
    qt::TimeRecord end{qt::Widen(1), 1, qt::GetMovieTimeBase(MovieOf(movie))};
    qt::SetMovieTime(MovieOf(movie), &end);
    EXPECT_FALSE(movie.Get<bool>("EOF"));
    EXPECT_EQ(movie.Get<double>("Position"), 1.0);
    EXPECT_TRUE(movie.Get<bool>("EOF"));

    // The track's searches move the cached time of the movie as well. The film has one sample, so
    // the second search finds nothing and stores -1, which does not count as the end.
    Object track = movie.Call<Object>("Track", 1);
    track.Call("FindFirstSample");
    track.Call("FindNextSample");
    EXPECT_FALSE(movie.Get<bool>("EOF")) << "past the last sample the time is -1";
    // A search that runs and finds nothing differs from one whose QuickTime call fails: after the
    // failure the movie is judged to be at its end again.
    StandIn().FailNext("GetTrackNextInterestingTime");
    track.Call("FindFirstKeyFrame");
    EXPECT_TRUE(movie.Get<bool>("EOF"));
}

TEST_F(Editing, CutsPastesUndoesAndRedoes) {
    // A frame lasts a second, so the duration follows from the frames.
    auto shows = [](const Object& movie) {
        std::string frames = Frames(movie);
        EXPECT_EQ(movie.Get<double>("Duration"), double(frames.size())) << frames;
        return frames;
    };
    Object movie = Film("RGBK");
    // `Select` takes a start and a length in seconds, so this selects G and B. The undo state is
    // stored before the cut and therefore holds all four frames.
    Select(movie, 1, 2);
    movie.Call("SetUndoEditState");
    movie.Call("Cut");
    EXPECT_EQ(shows(movie), "RK");

    // A selection of no length at the end makes the paste an insertion: nothing is replaced.
    // Afterwards the selection covers what was pasted, from 2 for 2 seconds.
    Select(movie, 2, 0);
    movie.Call("Paste");
    EXPECT_EQ(shows(movie), "RKGB");
    EXPECT_EQ(movie.Get<double>("SelStart"), 2.0);
    EXPECT_EQ(movie.Get<double>("SelLength"), 2.0);

    movie.Call("SetRedoEditState");
    // Storing a second redo state replaces the first. Both hold RKGB, and the undo state stored
    // before the cut must survive them, as the next restore relies on it.
    movie.Call("SetRedoEditState");
    movie.Call("RestoreUndoEditState");
    EXPECT_EQ(shows(movie), "RGBK");
    movie.Call("RestoreRedoEditState");
    EXPECT_EQ(shows(movie), "RKGB");

    // Releasing the last reference closes the movie and saves it, so this must come before the
    // file is opened again.
    movie = nullptr;
    EXPECT_EQ(shows(Open()), "RKGB");
}

TEST_F(Editing, CopiesBetweenMoviesAndClears) {
    // The clipboard is shared by all movies. G, copied here, replaces the selected B of BKW to
    // give GKW, and clearing the last second then leaves GK.
    Object source = Film("RG", "source");
    Select(source, 1, 1);
    source.Call("Copy");
    EXPECT_EQ(Frames(source), "RG");

    Object movie = Film("BKW");
    Select(movie, 0, 1);
    movie.Call("Paste");
    Select(movie, 2, 1);
    movie.Call("Clear");
    EXPECT_EQ(Frames(movie), "GK");
}

TEST_F(Editing, SegmentsAreMeasuredInTheirOwnMoviesScale) {
    Object source = Film("RGB", "source");
    // The source counts 10 units to a second and the destination `kSecond`. Start and length must
    // be converted with the source's scale and the destination time with the other; using one
    // scale for both would pick the wrong frames or put them in the wrong place.
    source.Set("TimeScale", 10);
    Object movie = Film("KW");
    // Two seconds from second 1 of the source, G and B, go in at second 1 of KW and give KGBW. The
    // last argument turns the progress display on or off, and for inserts and appends it is set on
    // the source, not on the movie that receives the segment.
    movie.Call("InsertMovieSegment", source, 1, 2, 1, false);
    EXPECT_FALSE(StandIn().ShowsProgress(MovieOf(source)));
    movie.Call("AppendMovieSegment", source, 0, 1, true);
    EXPECT_TRUE(StandIn().ShowsProgress(MovieOf(source)));
    EXPECT_FALSE(StandIn().ShowsProgress(MovieOf(movie)));

    // The third number is the new length in seconds, not a factor: five seconds, less the two of G
    // and B, plus 0.5 make 3.5. A factor of 0.5 would have given 4.
    movie.Call("ScaleMovieSegment", 1, 2, 0.5, true);
    EXPECT_TRUE(StandIn().ShowsProgress(MovieOf(movie)));
    EXPECT_EQ(Frames(movie), "KGBWR");
    EXPECT_EQ(movie.Get<double>("Duration"), 3.5);
    // Empty time is put in front for a movie without duration, so the inserts into KW must not
    // have asked for it. The empty movie below needs it once, to bring its new track to second 10.
    EXPECT_EQ(StandIn().CountCalls("InsertEmptyMovieSegment"), 0);

    Object empty = Create("empty");
    empty.Call("InsertMovieSegment", source, 0, 1, 10, false);
    EXPECT_EQ(StandIn().CountCalls("InsertEmptyMovieSegment"), 1);
    EXPECT_EQ(empty.Call<Object>("Track", 1).Get<int>("TrackOffset"), 10 * kSecond);
}

// Reaching the destination of an empty movie or track takes empty time first, and a new scale for sound; when the
// segment then cannot be inserted, those must go too, and the failed insert's error is the last.
TEST_F(Editing, AFailedInsertIntoAnEmptyMovieOrTrackChangesNothing) {
    Object source = Film("R", "source");
    Object sound = source.Call<Object>("NewSoundTrack");
    // The scale is unlike that of a fresh sound track, so a failed insert that had already changed
    // the destination's scale would show in the comparison of contents. The track has no sound in
    // it, so a segment starting at 1 lies past its end.
    sound.Set("TimeScale", 8000);
    Object video = source.Call<Object>("VideoTrack", 1);
    Object movie;
    Object track;  // held until the error is read, as its release ends the media's edits
    auto held = [&](const char* kind, int index) { return track = movie.Call<Object>(kind, index); };
    const struct {
        const char* name;
        std::function<void()> insert;
    } cases[] = {
        {"movie, past the source's end", [&] { movie.Call("InsertMovieSegment", source, 0, 10, 5, false); }},
        {"sound, past the source's end",
         [&] { held("SoundTrack", 1).Call("InsertSoundTrackSegment", sound, 1, 1, 2, true, false); }},
        {"sound, before the start",
         [&] { held("SoundTrack", 1).Call("InsertSoundTrackSegment", sound, 0, 1, -1, true, false); }},
        {"sound appended, past the source's end",
         [&] { held("SoundTrack", 1).Call("AppendSoundTrackSegment", sound, 1, 1, true, false); }},
        {"video, past the source's end",
         [&] { held("VideoTrack", 2).Call("InsertVideoTrackSegment", video, 9, 1, 2, true, false); }},
    };
    for (const auto& [name, insert] : cases) {
        movie = Create();
        // Track numbers count both kinds together. Sound is made first and so is track 1, which
        // makes the video track number 2 in the cases above.
        movie.Call<Object>("NewSoundTrack");
        NewVideoTrack(movie);
        std::string before = StandIn().Contents(MovieOf(movie));
        insert();
        EXPECT_TRUE(Failed(qt::GetMoviesError())) << name;
        // The contents are compared with the track object gone, the state in which `before` was
        // taken.
        track = nullptr;
        EXPECT_TRUE(StandIn().Contents(MovieOf(movie)) == before) << name;
        EXPECT_EQ(movie.Get<double>("Duration"), 0.0) << name;
    }
}

// An empty movie is given empty time up to the destination before the segment goes in, so a segment of nothing gives
// it nothing, and a movie that is its own source may take its segment from that empty time.
TEST_F(Editing, AnEmptyMovieReachesTheDestinationBeforeTheSegmentGoesIn) {
    Object source = Film("R", "source");
    Object movie = Create();
    // The length is 0, so the movie must not keep the five seconds up to the destination. It still
    // gets a track for the source's video, but one that lasts no time.
    movie.Call("InsertMovieSegment", source, 0, 0, 5, false);
    EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
    EXPECT_EQ(movie.Get<double>("Duration"), 0.0) << "a segment of nothing";

    Object emptied = Film("R", "emptied");
    Select(emptied, 0, 1);
    emptied.Call("Clear");
    // At the time of the call the movie has no first second to take. The two seconds of empty time
    // that lead to the destination supply it, so the insert succeeds and the length is 2 + 1 = 3.
    emptied.Call("InsertMovieSegment", emptied, 0, 1, 2, false);
    EXPECT_FALSE(Failed(qt::GetMoviesError()));
    EXPECT_EQ(emptied.Get<double>("Duration"), 3.0) << "its own source";
}

// When the segment cannot follow the empty time that takes an empty movie to its destination, the movie is left as it
// was, in memory and in its file: its tracks, their media, the ids that new tracks get and its time; and the failed
// call's error is the last.
TEST_F(Editing, ASegmentThatCannotFollowTheEmptyTimeOfAnEmptyMovieChangesNothing) {
    Object source = Film("R", "source");
    // Frames of double width do not fit the track of the movie under test, so this source makes
    // the insert add a new track, which must be taken out again on failure.
    Object wide = Create("wide");
    Append(wide.Call<Object>("NewVideoTrack", 2 * kWidth, kHeight, 1), "B");
    // In units this is `INT32_MAX` - 300. The destination itself can still be reached with empty
    // time, but a one-second segment of 600 units would end 300 past the largest time, so the
    // failure comes after the empty time went in.
    constexpr double kFarthest = double(INT32_MAX - kSecond / 2) / kSecond;
    const struct {
        const char* name;
        std::function<void(const Object&)> insert;
    } cases[] = {
        {"when empty time cannot be put in front",
         [&](const Object& movie) {
             StandIn().FailNext("InsertEmptyMovieSegment");
             movie.Call("InsertMovieSegment", source, 0, 1, 5, false);
         }},
        {"into its track, ending past the longest time",
         [&](const Object& movie) { movie.Call("InsertMovieSegment", source, 0, 1, kFarthest, false); }},
        {"into a new track, ending past the longest time",
         [&](const Object& movie) { movie.Call("InsertMovieSegment", wide, 0, 1, kFarthest, false); }},
    };
    // Both objects die at the end of this statement, which closes the movie, so the file is
    // complete when its bytes are read next.
    NewVideoTrack(Create("empty"));
    const std::string file = Contents("empty");
    for (const auto& [name, insert] : cases) {
        Object movie = Open("empty");
        // The movie has no length, so this time lies past its end and would be lost if a rollback
        // clamped it. Setting it also marks the movie for saving, so the file compared at the end
        // has been written anew and not merely left alone.
        movie.Set("TimeValue", kSecond);
        insert(movie);
        EXPECT_TRUE(Failed(qt::GetMoviesError())) << name;
        EXPECT_EQ(movie.Get<int>("TimeValue"), kSecond) << name;
        EXPECT_EQ(movie.Get<int>("TrackCount"), 1) << name;
        EXPECT_EQ(movie.Call<Object>("Track", 1).Get<double>("Duration"), 0.0) << name;
        EXPECT_EQ(movie.Call<Object>("Track", 1).Get<int>("TimeDuration"), 0) << name;
        // The movie's one track has id 1. Getting 2 here shows that a track made and removed
        // during the failed insert used up no id. The probe is disposed of before the movie
        // closes, so that it does not reach the file.
        qt::Track next = qt::NewMovieTrack(MovieOf(movie), 0, 0, 0);
        EXPECT_EQ(qt::GetTrackID(next), 2) << name;
        qt::DisposeMovieTrack(next);
        movie = nullptr;
        EXPECT_TRUE(Contents("empty") == file) << name;
    }
}

// A movie that has become empty keeps its time, which may lie past its end, when an insert into it fails, at its start
// or further on; and the failed insert's error is the last.
TEST_F(Editing, AFailedInsertKeepsTheTimeAndLeavesItsError) {
    Object source = Film("R", "source");
    for (double destination : {0.0, 5.0}) {
        Object movie = Film("G");
        movie.Set("Position", 1.0);
        Select(movie, 0, 1);
        movie.Call("Clear");
        ASSERT_EQ(movie.Get<double>("Duration"), 0.0);
        // The source start of -1 makes the insert fail in both rounds. With destination 0 no empty
        // time is needed, with 5 it is, so both ways through the insert have to restore the time.
        movie.Call("InsertMovieSegment", source, -1.0, 1.0, destination, false);
        EXPECT_TRUE(Failed(qt::GetMoviesError())) << destination;
        // The time is asked of QuickTime itself, because the object's cached time could hide a
        // change.
        EXPECT_EQ(qt::GetMovieTime(MovieOf(movie), nullptr), kSecond) << destination;
    }
}

TEST_F(Editing, AnyHostMovieCanBeASource) {
    Object source = Film("G", "source");
    Object movie = Film("R");
    Object plain = host->New("Movie");
    // Neither nil nor a host movie with no QuickTime movie behind it is a usable source, and the
    // calls must not even count as edits.
    for (const Object& none : {Object(), plain}) {
        movie.Call("AppendMovieSegment", none, 0, 1, true);
        movie.Call("InsertMovieSegment", none, 0, 1, 0, true);
    }
    EXPECT_EQ(EditCount(movie), 0);

    // The host's movie borrows the QuickTime movie of `source`, which stays alive until the test
    // ends. This shows that a source need not be an `EditableMovie`.
    plain.Data<standin::MovieData>().movie = MovieOf(source);
    movie.Call("AppendMovieSegment", plain, 0, 1, false);
    movie = nullptr;
    EXPECT_EQ(Frames(Open()), "RG");
}

TEST_F(Editing, EachEditIsSavedCountedAndShownAsItShouldBe) {
    // The flags can be combined: saved means that closing updates the movie in its file, counted
    // that the edit count rises by one, and refreshed that `MoviesTask` runs once.
    enum { kSaved = 1, kCounted = 2, kRefreshed = 4, kAll = 7 };
    Object movie;
    // These fetch their object at each call, since `movie` is replaced for every case and a track
    // kept from an earlier one would belong to a closed movie.
    auto track = [&] { return movie.Call<Object>("Track", 1); };
    auto sound = [&] { return movie.Call<Object>("SoundTrack", 2); };
    auto items = [&] { return movie.Get<Object>("UserData"); };
    auto selecting = [&](const char* method) {
        // The selection is set through QuickTime because setting `SelLength` on the object marks
        // the movie for saving, and `Copy` would then seem to save.
        qt::SetMovieSelection(MovieOf(movie), 0, kSecond);
        movie.Call(method);
    };
    // The order of the rows matters: the first paste needs an empty clipboard, and the later one
    // pastes what `Cut` left there. In the failing rows, second 9 lies past the end of a
    // two-second film; some of those calls count as edits though nothing is saved.
    const struct {
        const char* name;
        int reports;
        std::function<void()> edit;
    } cases[] = {
        {"Paste, no scrap", 0, [&] { movie.Call("Paste"); }},
        {"Cut, no selection", 0, [&] { movie.Call("Cut"); }},
        {"Copy", kRefreshed, [&] { selecting("Copy"); }},
        {"Cut", kAll, [&] { selecting("Cut"); }},
        {"Paste", kAll, [&] { movie.Call("Paste"); }},
        {"Clear", kAll, [&] { selecting("Clear"); }},
        {"SetUndoEditState", 0, [&] { movie.Call("SetUndoEditState"); }},
        {"RestoreUndoEditState, none stored", kAll, [&] { movie.Call("RestoreUndoEditState"); }},
        {"Position", kCounted, [&] { movie.Set("Position", 1); }},
        {"TimeValue", kSaved | kCounted, [&] { movie.Set("TimeValue", 1); }},
        {"TimeScale", kSaved | kCounted, [&] { movie.Set("TimeScale", 60); }},
        {"SelLength", kSaved, [&] { movie.Set("SelLength", 1); }},
        {"Insert", kSaved | kCounted, [&] { movie.Call("InsertMovieSegment", movie, 0, 1, 0, false); }},
        {"Append", kSaved | kCounted, [&] { movie.Call("AppendMovieSegment", movie, 0, 1, false); }},
        {"Append, failing", kCounted, [&] { movie.Call("AppendMovieSegment", movie, 9, 1, false); }},
        {"Scale", kSaved | kCounted, [&] { movie.Call("ScaleMovieSegment", 0, 1, 2, false); }},
        {"Scale, failing", kCounted, [&] { movie.Call("ScaleMovieSegment", 9, 1, 2, false); }},
        {"NewVideoTrack", kSaved, [&] { NewVideoTrack(movie); }},
        {"NewSoundTrack", kSaved, [&] { movie.Call<Object>("NewSoundTrack"); }},
        {"VideoTrack", 0, [&] { movie.Call<Object>("VideoTrack", 1); }},
        {"AppendPicture", kAll, [&] { Append(movie.Call<Object>("VideoTrack", 1), "B"); }},
        {"Enabled", kCounted, [&] { track().Set("Enabled", false); }},
        {"TrackOffset", kSaved, [&] { track().Set("TrackOffset", 5); }},
        {"track TimeScale", kSaved | kCounted, [&] { track().Set("TimeScale", 5); }},
        {"DeleteTrackSegment", kAll, [&] { track().Call("DeleteTrackSegment", 0, 1); }},
        {"DeleteTrackSegment, failing", kCounted, [&] { track().Call("DeleteTrackSegment", 9, 1); }},
        {"Delete", kAll, [&] { track().Call("Delete"); }},
        {"Volume", kSaved, [&] { sound().Set("Volume", 1); }},
        {"Bass", kSaved, [&] { sound().Set("Bass", 1); }},
        {"Set3D", kSaved, [&] { sound().Call("Set3D", host->New("QT3DAudio")); }},
        {"Set3D, nil", 0, [&] { sound().Call("Set3D", nullptr); }},
        {"InsertEmpty", kAll, [&] { sound().Call("InsertEmptySoundTrackSegment", 0, 1); }},
        {"InsertEmpty, failing", 0, [&] { sound().Call("InsertEmptySoundTrackSegment", 9, 1); }},
        {"AddUserData", kSaved, [&] { items().Call("AddUserData", "note", "y"); }},
        {"SetUserDataText", kSaved, [&] { items().Call("SetUserDataText", "name", 1, "y", 0); }},
        {"RemoveUserData", kSaved, [&] { items().Call("RemoveUserData", "note", 1); }},
        {"RemoveUserData, failing", 0, [&] { items().Call("RemoveUserData", "note", 2); }},
    };
    for (const auto& [name, reports, edit] : cases) {
        movie = Film("RG");
        movie.Call<Object>("NewSoundTrack");
        items().Call("AddUserData", "note", "x");
        // The set-up itself needs saving, so it is committed first and the counters are read
        // afterwards. A save seen on closing then comes from the edit alone.
        ASSERT_TRUE(movie.Call<bool>("CommitChanges"));
        int saves = StandIn().CountCalls("UpdateMovieResource");
        int refreshes = StandIn().CountCalls("MoviesTask");

        edit();
        EXPECT_EQ(EditCount(movie), reports & kCounted ? 1 : 0) << name;
        EXPECT_EQ(StandIn().CountCalls("MoviesTask") - refreshes, reports & kRefreshed ? 1 : 0) << name;
        // The save is put off until the movie closes, so its count is checked after the release,
        // while edits and refreshes are checked before it.
        movie = nullptr;
        EXPECT_EQ(StandIn().CountCalls("UpdateMovieResource") - saves, reports & kSaved ? 1 : 0) << name;
    }
}

TEST_F(Editing, TheFileStaysAsItWasWithoutSaveOnClose) {
    Object movie = Film("RGB");
    std::string before = Contents("movie");
    EXPECT_TRUE(movie.Get<bool>("SaveOnClose"));
    // The cut below would normally be saved when the movie closes. With the property off, closing
    // must leave every byte of the file as it was.
    movie.Set("SaveOnClose", false);
    Select(movie, 0, 1);
    movie.Call("Cut");
    movie = nullptr;
    EXPECT_EQ(Contents("movie"), before);
}

TEST_F(Editing, CommitSavesTheMovieRewoundAndLeavesTheViewAsItWas) {
    Object movie = Create();
    NewVideoTrack(movie, "RGB");
    ASSERT_TRUE(movie.Call<bool>("CommitChanges"));

    const qt::Rect enlarged{0, 0, 60, 20};
    auto boxOf = [](const Object& movie) {
        qt::Rect box{};
        qt::GetMovieBox(MovieOf(movie), &box);
        return box;
    };
    // Box, selection and time are all moved from their defaults, so that a commit which saves the
    // view, or fails to put it back, shows up in one of the three checks.
    qt::SetMovieBox(MovieOf(movie), &enlarged);
    Select(movie, 1, 2);
    movie.Set("Position", 2);
    ASSERT_TRUE(movie.Call<bool>("CommitChanges"));
    EXPECT_EQ(movie.Get<double>("Position"), 2.0);
    EXPECT_EQ(movie.Get<double>("SelLength"), 2.0);
    EXPECT_EQ(boxOf(movie), enlarged);

    // The file is opened a second time while `movie` is still open, so what is compared is the
    // committed file and not something written on closing.
    Object saved = Open();
    EXPECT_EQ(saved.Get<double>("Position"), 0.0);
    EXPECT_EQ(saved.Get<double>("SelLength"), 0.0);
    EXPECT_EQ(boxOf(saved), (qt::Rect{0, 0, kWidth, kHeight}));

    // `Clear` relies on the selection that the commit restored: it removes G and B. The failed
    // commit must leave the movie marked as changed, or closing would not write the R that is
    // expected.
    movie.Call("Clear");
    StandIn().FailNext("UpdateMovieResource");
    EXPECT_FALSE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    EXPECT_EQ(Frames(Open()), "R") << "closing tries again";
}

TEST_F(Editing, FlattenWritesACopy) {
    Object movie = Film("RG");
    // A nil destination must be accepted without an exception, and the movie must remain usable
    // for the two copies that follow.
    movie.Call("Flatten", nullptr, false, false, true);
    // The last two flags are off here and on for the second copy, and so are the progress display
    // and the fast-start heading that are checked below.
    movie.Call("Flatten", Item("plain"), true, false, false);
    EXPECT_FALSE(StandIn().ShowsProgress(MovieOf(movie)));
    movie.Call("Flatten", Item("fast"), false, true, true);
    EXPECT_TRUE(StandIn().ShowsProgress(MovieOf(movie)));

    EXPECT_EQ(Frames(Open("plain")), "RG");
    EXPECT_TRUE(Contents("plain").starts_with("stand-in movie\n"));
    EXPECT_TRUE(Contents("fast").starts_with("stand-in movie, fast start\n"));
}

}  // namespace
}  // namespace qz::test
