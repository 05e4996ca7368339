// What a hostile host program can hand QuickTime through the movie classes: damaged files, sizes that no memory can
// hold and indexes past any range. Each gives nil, False or nothing done, and the process goes on.

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <limits>

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

template <typename... Values>
std::string BytesOf(Values... values) {
    std::string bytes;
    ((bytes += std::string_view(reinterpret_cast<const char*>(&values), sizeof values)), ...);
    return bytes;
}

class Damage : public MovieTest {
protected:
    // The saved movie with the one place that holds `from` changed to `to`.
    std::string Patched(const std::string& name, const std::string& from, const std::string& to) {
        std::string file = Contents(name);
        size_t at = file.find(from);
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(file.find(from, at + 1), std::string::npos) << "the place to patch is not unique";
        return at == std::string::npos ? file : file.replace(at, from.size(), to);
    }

    void Write(const std::string& name, const std::string& contents) {
        std::ofstream(folder / name, std::ios::binary) << contents;
    }

    // The status of reading the file's movie.
    qt::OSErr ReadError(const std::string& name) {
        qt::FSSpec spec{};
        int16_t refNum = 0;
        qt::NativePathNameToFSSpec((folder / name).string().c_str(), &spec, 0);
        if (Failed(qt::OpenMovieFile(&spec, &refNum, qt::kReadWritePermission))) return qt::OSErr::None;
        qt::Movie movie = nullptr;
        int16_t resourceId = 0;
        qt::OSErr status = qt::NewMovieFromFile(&movie, refNum, &resourceId, nullptr, qt::kNewMovieActive, nullptr);
        if (!Failed(status)) qt::DisposeMovie(movie);
        qt::CloseMovieFile(refNum);
        return status;
    }

    // With the error of a file that is plainly no movie, and nothing of it left open or alive.
    void ExpectRefused(const std::string& contents) {
        Write("damaged", contents);
        Write("no movie", "no movie");
        EXPECT_FALSE(Open("damaged"));
        EXPECT_EQ(StandIn().Live(), (std::map<std::string, int>()));
        EXPECT_EQ(ReadError("damaged"), ReadError("no movie"));
    }

    // A raw frame at 16 bits, with as many bytes as its description claims (up to a limit).
    static void AddSample(const Object& movie, int16_t width, int16_t height, qt::TimeValue duration = 1) {
        constexpr int64_t kMostData = 1 << 20;
        qt::ImageDescription description{};
        description.size = sizeof description;
        description.codecType = qt::kRawCodec;
        description.width = width;
        description.height = height;
        description.depth = 16;
        int32_t size = std::clamp<int64_t>(int64_t{width} * height * 2, 0, kMostData);
        qt::OwnedHandle data(qt::NewHandleClear(size));
        qt::OwnedHandle described(qt::NewHandle(sizeof description));
        std::memcpy(*described, &description, sizeof description);
        qt::AddMediaSample(MediaOf(movie), data.get(), 0, size, duration, described.get(), 1, 0, nullptr);
        qt::InsertMediaIntoTrack(qt::GetMovieIndTrack(MovieOf(movie), 1), 0, 0, 1, qt::kFixedOne);
    }
};

// What the library cannot allocate it answers with an error, and a caller never sees an exception.
TEST_F(Damage, AnAllocationThatCannotBeMadeIsAnError) {
    EXPECT_FALSE(qt::NewHandle(INT32_MAX));
    EXPECT_TRUE(Failed(qt::GetMoviesError()));
    EXPECT_FALSE(qt::NewHandleClear(INT32_MAX));
    EXPECT_TRUE(Failed(qt::GetMoviesError()));

    qt::OwnedHandle handle(qt::NewHandle(0));
    qt::SetHandleSize(handle.get(), INT32_MAX);
    EXPECT_TRUE(Failed(qt::GetMoviesError()));
    EXPECT_EQ(qt::GetHandleSize(handle.get()), 0);
}

TEST_F(Damage, ASampleWhoseSizeNoImageCanHoldHasNoPicture) {
    const std::pair<int16_t, int16_t> sizes[] = {{-1, 1}, {1, -1}, {-1, -1}, {-32768, -32768}, {32767, 32767}};
    for (auto [width, height] : sizes) {
        Object movie = Create();
        Object track = NewVideoTrack(movie);
        AddSample(movie, width, height);
        EXPECT_EQ(ColourOf(movie.Get<Object>("Picture")), '-') << width << " by " << height;
        EXPECT_EQ(ColourOf(movie.Get<Object>("Poster")), '-') << width << " by " << height;
    }
}

TEST_F(Damage, AFrameTooLargeForMemoryGivesNoPictureAndAddsNoFrame) {
    Object movie = Create();
    Object track = movie.Call<Object>("NewVideoTrack", 32767, 32767, 1);
    EXPECT_EQ(ColourOf(movie.Get<Object>("Poster")), '-');
    EXPECT_EQ(ColourOf(movie.Get<Object>("Picture")), '-');

    movie = Create("large");
    track = movie.Call<Object>("NewVideoTrack", 32767, 32767, 1);
    track.Call("AppendPicture", Picture('R'));
    EXPECT_EQ(StandIn().Inspect(MediaOf(movie)), (standin::MediaFacts{true, 0, 0}));
}

TEST_F(Damage, AFileIsRefusedWhenACountPassesWhatItsBytesCanHold) {
    Create().Call<bool>("CommitChanges");
    // An empty movie ends with its count of tracks, and a track takes far more memory than a byte of the file.
    std::string file = Contents("movie");
    constexpr uint32_t kCount = 30'000'000;
    file.resize(file.size() - sizeof kCount);
    ExpectRefused(file + BytesOf(kCount) + std::string(kCount, '\0'));
}

TEST_F(Damage, AFileIsRefusedWhenATrackLastsPastTheLongestTime) {
    Object movie = Film("R");
    constexpr int32_t kOffset = 1234;
    movie.Call<Object>("Track", 1).Set("TrackOffset", kOffset);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;

    // The offset is an edit of empty time, and the frame follows it in another edit of a second.
    std::string empty = BytesOf(kOffset, -1.0);
    for (int32_t duration : {INT32_MAX, INT32_MAX - kSecond + 1, -1}) {
        ExpectRefused(Patched("movie", empty, BytesOf(duration, -1.0)));
    }
    Write("fits", Patched("movie", empty, BytesOf(INT32_MAX - kSecond, -1.0)));
    EXPECT_TRUE(Open("fits"));
}

TEST_F(Damage, AFileIsRefusedWhenAScaleASizeOrAnEditCannotBe) {
    Film("R");
    std::string file = Contents("movie");
    std::string header = file.substr(0, file.find('\n') + 1);
    std::string size = BytesOf(qt::Fixed(kWidth << qt::kFixedShift), qt::Fixed(kHeight << qt::kFixedShift));
    // The frame's edit starts at media time 0, and shows a unit of media time in a second.
    constexpr double kRate = 1.0 / kSecond;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::pair<std::string, std::string> cases[] = {
        {header + BytesOf(kSecond), header + BytesOf(0)},
        {BytesOf(qt::kVideoMedia, 1), BytesOf(qt::kVideoMedia, -1)},
        {size, BytesOf(qt::Fixed(-1), qt::Fixed(kHeight << qt::kFixedShift))},
        {BytesOf(0.0, kRate), BytesOf(-0.5, kRate)},
        {BytesOf(0.0, kRate), BytesOf(kInfinity, kRate)},
        {BytesOf(0.0, kRate), BytesOf(0.0, 0.0)},
        {BytesOf(0.0, kRate), BytesOf(0.0, kNaN)},
        // Rates that cutting or scaling the edit would take past any number.
        {BytesOf(0.0, kRate), BytesOf(0.0, 1e306)},
        {BytesOf(0.0, kRate), BytesOf(0.0, std::numeric_limits<double>::max())},
    };
    for (const auto& [from, to] : cases) ExpectRefused(Patched("movie", from, to));
}

// An older release scaled edits down past the least rate, as far as a double goes, and saved them. Such an edit opens
// at the least rate, shows the frame that it showed, and is saved so.
TEST_F(Damage, AnEditSlowerThanTheLeastRateIsHeldThere) {
    Film("R");
    constexpr double kRate = 1.0 / kSecond;
    constexpr double kLeastRate = 0x1p-256;
    for (double rate : {0x1p-300, 1e-300, std::numeric_limits<double>::denorm_min()}) {
        Write("slow", Patched("movie", BytesOf(0.0, kRate), BytesOf(0.0, rate)));
        Object movie = Open("slow");
        ASSERT_TRUE(movie) << rate;
        EXPECT_EQ(Frames(movie), "R") << rate;
        EXPECT_TRUE(movie.Call<bool>("CommitChanges")) << rate;
        movie = nullptr;
        EXPECT_NE(Contents("slow").find(BytesOf(0.0, kLeastRate)), std::string::npos) << rate;
        EXPECT_EQ(Frames(Open("slow")), "R") << rate;
    }
}

// A scale that would take a rate past what the library takes from a file fails, and changes no track.
TEST_F(Damage, AnEditThatWouldMakeWhatTheLibraryRefusesFails) {
    Object movie = Create();
    NewVideoTrack(movie, "R");
    NewVideoTrack(movie, "G", 2);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    constexpr double kRate = 2.0 / kSecond;
    constexpr double kMostRate = 0x1p+256;
    Write("fast", Patched("movie", BytesOf(0.0, kRate), BytesOf(0.0, kMostRate)));
    movie = Open("fast");
    ASSERT_TRUE(movie);
    movie.Call("ScaleMovieSegment", 0.0, 1.0, 0.5, false);
    movie.Set("TimeScale", kSecond / 2);
    EXPECT_EQ(movie.Get<int>("TimeScale"), kSecond);
    EXPECT_EQ(movie.Call<Object>("Track", 1).Get<double>("Duration"), 1.0);
    EXPECT_EQ(movie.Call<Object>("Track", 2).Get<double>("Duration"), 0.5) << "a frame of the track lasts that long";
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    EXPECT_TRUE(Open("fast"));
}

// The library takes a media time within a hair of a sample's start for that start, and saves such a time at 0 as 0.
TEST_F(Damage, AMediaStartAHairBelowZeroIsTakenForZero) {
    Film("R");
    constexpr double kRate = 1.0 / kSecond;
    Write("hair", Patched("movie", BytesOf(0.0, kRate), BytesOf(-4.4e-16, kRate)));
    Object movie = Open("hair");
    ASSERT_TRUE(movie);
    EXPECT_EQ(Frames(movie), "R");
    movie.Set("TimeScale", 1200);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    EXPECT_NE(Contents("hair").find(BytesOf(0.0, kRate / 2)), std::string::npos);
}

// Two tracks of one id cannot be told apart by the edit states, which find a track again by its id.
TEST_F(Damage, AFileIsRefusedWhenTwoTracksShareAnId) {
    Object movie = Create();
    movie.Call<Object>("NewVideoTrack", 6, 2, 1);
    movie.Call<Object>("NewVideoTrack", 4, 2, 1);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    ExpectRefused(
        Patched("movie", BytesOf(2, qt::Fixed(4 << qt::kFixedShift)), BytesOf(1, qt::Fixed(4 << qt::kFixedShift))));
}

TEST_F(Damage, AFileIsRefusedWhenABooleanIsNeitherTrueNorFalse) {
    Film("R");
    // A video track's width and height, its volume of 0, and whether it is enabled.
    std::string track =
        BytesOf(qt::Fixed(kWidth << qt::kFixedShift), qt::Fixed(kHeight << qt::kFixedShift), int16_t(0));
    for (char byte : {'\x02', '\x61', '\xFF'}) ExpectRefused(Patched("movie", track + '\x01', track + byte));
    Write("disabled", Patched("movie", track + '\x01', track + '\0'));
    EXPECT_FALSE(Open("disabled").Call<Object>("Track", 1).Get<bool>("Enabled"));
}

TEST_F(Damage, AMediaCannotBeMadeToLastPastTheLongestTime) {
    Object movie = Create();
    Object track = NewVideoTrack(movie);
    AddSample(movie, kWidth, kHeight, INT32_MAX);
    Append(track, "R");
    Select(movie, 0, 1);
    movie.Call("Copy");
    movie.Call("Paste");
    EXPECT_EQ(StandIn().Inspect(MediaOf(movie)), (standin::MediaFacts{true, 1, 0}));

    track = movie = nullptr;
    EXPECT_TRUE(Open());
}

// Two edits show the one sample, which lasts the longest time, and a copy cannot hold it twice.
TEST_F(Damage, ACopyThatCannotBeMadeLeavesNoMovie) {
    Object movie = Create();
    Object track = NewVideoTrack(movie);
    AddSample(movie, kWidth, kHeight, INT32_MAX);
    qt::InsertMediaIntoTrack(qt::GetMovieIndTrack(MovieOf(movie), 1), 0, 0, 1, qt::kFixedOne);
    std::map<std::string, int> live = StandIn().Live();
    for (const char* call : {"Copy", "Cut"}) {
        Select(movie, 0, 2);
        movie.Call(call);
        EXPECT_TRUE(Failed(qt::GetMoviesError())) << call;
        EXPECT_EQ(StandIn().Live(), live) << call;
        EXPECT_EQ(movie.Get<double>("Duration"), 2) << call;
    }
    EXPECT_FALSE(qt::NewMovieFromScrap(0));
}

TEST_F(Damage, AnIndexBelowOneIsNoUserDataItem) {
    Object movie = Create();
    Object items = movie.Get<Object>("UserData");
    items.Call("AddUserData", "note", "kept");
    items.Call("SetUserDataText", "name", 1, "kept", 0);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));

    for (int index : {INT_MIN, -1, 0}) {
        CountedString value;
        items.Call("RemoveUserData", "note", index);
        items.Call("SetUserDataText", "name", index, "lost", 0);
        EXPECT_FALSE(items.Call<bool>("GetUserData", "note", index, &value)) << index;
        EXPECT_FALSE(items.Call<bool>("GetUserDataText", "name", index, &value, 0)) << index;
    }
    EXPECT_EQ(items.Call<int>("UserDataCount", "note"), 1);
    EXPECT_EQ(items.Call<int>("UserDataCount", "name"), 1);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    items = movie = nullptr;
    EXPECT_EQ(Contents("movie").find("lost"), std::string::npos);
}

// Track ids are 32 bits. Once a file has taken the largest, a new track has the lowest id that no track holds.
TEST_F(Damage, ANewTrackTakesAnIdNoOtherTrackHolds) {
    Film("R");
    std::string track = BytesOf(int32_t{1}, qt::Fixed(kWidth << qt::kFixedShift));
    Write("last", Patched("movie", track, BytesOf(INT32_MAX, qt::Fixed(kWidth << qt::kFixedShift))));
    Object movie = Open("last");
    for (int added = 0; added < 2; ++added) ASSERT_TRUE(movie.Call<Object>("NewSoundTrack"));
    std::vector<int> ids;
    for (int index = 1; index <= movie.Get<int>("TrackCount"); ++index) {
        ids.push_back(movie.Call<Object>("Track", index).Get<int>("TrackID"));
    }
    EXPECT_EQ(ids, (std::vector<int>{INT32_MAX, 1, 2}));
}

// A sample of a mebibyte, shown by each of so many edits of the track or of each of two tracks.
TEST_F(Damage, ADataSizePastTheLargestIntegerIsHeldThere) {
    constexpr int32_t kMebibyte = 1 << 20;
    struct Case {
        int tracks;
        int edits;
        int32_t trackSize;
        int32_t movieSize;
    };
    const Case cases[] = {
        {1, 2047, 2047 * kMebibyte, 2047 * kMebibyte},
        {1, 2049, INT32_MAX, INT32_MAX},
        {2, 1024, 1024 * kMebibyte, INT32_MAX},
    };
    for (const auto& [tracks, edits, trackSize, movieSize] : cases) {
        Object movie = Create();
        std::vector<Object> objects;
        for (int index = 1; index <= tracks; ++index) {
            objects.push_back(NewVideoTrack(movie));
            qt::Track track = qt::GetMovieIndTrack(MovieOf(movie), index);
            qt::OwnedHandle data(qt::NewHandleClear(kMebibyte)), description(qt::NewHandleClear(1));
            qt::AddMediaSample(MediaOf(movie, index), data.get(), 0, kMebibyte, 1, description.get(), 1, 0, nullptr);
            for (int edit = 0; edit < edits; ++edit) qt::InsertMediaIntoTrack(track, 0, 0, 1, qt::kFixedOne);
        }
        int duration = movie.Get<int>("TimeDuration");
        EXPECT_EQ(movie.Call<Object>("Track", 1).Call<int>("DataSize", 0, duration), trackSize) << edits;
        EXPECT_EQ(movie.Call<int>("DataSize", 0, duration), movieSize) << tracks << " tracks, " << edits;
    }
}

// The movie's second track has no media, and only its offset makes the segment last 3,000 seconds. Within the
// destination, its track would have to make room for all of that.
TEST_F(Damage, ASegmentThatCannotLastSoLongInTheDestinationIsNotInserted) {
    Object source = Film("R", "source");
    qt::Track empty = qt::NewMovieTrack(MovieOf(source), 0, 0, 0);
    qt::SetTrackOffset(empty, 3000 * kSecond);
    Object movie = Film("GB");
    movie.Set("TimeScale", 1'000'000);
    for (double at : {0.0, 1.0}) {
        movie.Call("InsertMovieSegment", source, 0.0, source.Get<double>("Duration"), at, false);
        EXPECT_TRUE(Failed(qt::GetMoviesError()));
        EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
        EXPECT_EQ(Frames(movie), "GB");
        EXPECT_EQ(movie.Get<double>("Duration"), 2);
    }
    qt::InsertMovieSegment(MovieOf(source), MovieOf(movie), 0, kSecond, 2'000'000);
    EXPECT_EQ(Frames(movie), "GBR");
}

// At or past the end of the destination only the segment's frame goes in, after empty time up to it, however long
// the segment is; where that fits, it is inserted.
TEST_F(Damage, ASegmentLongerThanItsFramesIsInsertedWhereTheyFit) {
    const struct {
        const char* name;
        int timeScale;
        const char* frames;
        double sourceSeconds;
        double at;
        const char* inserted;
    } cases[] = {
        {"at the end, in a scale where the segment cannot last so long", 1'000'000, "GB", 3000, 2, "GBR"},
        {"a second before the longest time", kSecond, "G", 10, double(INT32_MAX - kSecond) / kSecond, "GR"},
    };
    for (const auto& [name, timeScale, frames, sourceSeconds, at, inserted] : cases) {
        Object source = Film("R", "source");
        qt::SetTrackOffset(qt::NewMovieTrack(MovieOf(source), 0, 0, 0), qt::TimeValue(sourceSeconds * kSecond));
        Object movie = Film(frames);
        movie.Set("TimeScale", timeScale);
        movie.Call("InsertMovieSegment", source, 0.0, sourceSeconds, at, false);
        EXPECT_FALSE(Failed(qt::GetMoviesError())) << name;
        EXPECT_EQ(Frames(movie), inserted) << name;
    }
}

// The same segment from the scrap: the selection that it was to replace stays.
TEST_F(Damage, APasteThatCannotBeInsertedLeavesTheSelection) {
    Object source = Film("R", "source");
    qt::SetTrackOffset(qt::NewMovieTrack(MovieOf(source), 0, 0, 0), 3000 * kSecond);
    qt::PutMovieOnScrap(MovieOf(source), 0);
    Object movie = Film("GB");
    movie.Set("TimeScale", 1'000'000);
    Select(movie, 0, 1);
    movie.Call("Paste");
    EXPECT_EQ(Frames(movie), "GB");
    EXPECT_EQ(movie.Get<double>("SelLength"), 1);
}

TEST_F(Damage, AVolumeBelowTheSmallestIsHeldThere) {
    const std::pair<int, int> cases[] = {
        {INT_MIN, INT16_MIN}, {-100000, INT16_MIN}, {-40000, INT16_MIN}, {INT16_MIN, INT16_MIN},
        {-100, -100},         {1000, 512},          {INT_MAX, 512},
    };
    Object movie = Create();
    Object sound = movie.Call<Object>("NewSoundTrack");
    for (auto [volume, kept] : cases) {
        sound.Set("Volume", volume);
        EXPECT_EQ(sound.Get<int>("Volume"), kept) << volume;
    }
}

// A width or height is 16.16 fixed point, which holds no more than 32,767 whole pixels.
TEST_F(Damage, AVideoTrackTooLargeForItsSizeToBeHeldIsNotMade) {
    const std::pair<int, int> sizes[] = {{32768, 2}, {65536, 2}, {65537, 2}, {2, 65536}, {INT_MAX, 2}, {-1, 2}};
    Object movie = Create();
    for (auto [width, height] : sizes) {
        EXPECT_FALSE(movie.Call<Object>("NewVideoTrack", width, height, 1)) << width << " by " << height;
    }
    EXPECT_EQ(movie.Get<int>("TrackCount"), 0);
    ASSERT_TRUE(movie.Call<Object>("NewVideoTrack", 32767, 1, 1));
    qt::Fixed width = 0;
    qt::Fixed height = 0;
    qt::GetTrackDimensions(qt::GetMovieIndTrack(MovieOf(movie), 1), &width, &height);
    EXPECT_EQ(width, 32767 << qt::kFixedShift);
}

// The count of a type's items is 16 bits: an item past it is not added. A file that holds more, as an older release
// saved, opens with every item, and their count held at the largest.
TEST_F(Damage, AUserDataItemPastTheLargestCountIsNotAdded) {
    Object movie = Create();
    movie.Get<Object>("UserData").Call("AddUserData", "note", "kept");
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    movie = nullptr;
    std::string item = BytesOf(qt::Code("note"), uint32_t{4}) + "kept" + BytesOf(int16_t{0}, false);
    auto holding = [&](uint32_t count) {
        std::string items = BytesOf(count);
        for (uint32_t index = 0; index < count; ++index) items += item;
        return Patched("movie", BytesOf(uint32_t{1}) + item, items);
    };
    Write("more", holding(INT16_MAX + 1));
    movie = Open("more");
    ASSERT_TRUE(movie);
    Object items = movie.Get<Object>("UserData");
    EXPECT_EQ(items.Call<int>("UserDataCount", "note"), INT16_MAX);
    items.Call("AddUserData", "note", "lost");
    items.Call("SetUserDataText", "note", INT16_MAX + 1, "also", 8);
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    items = movie = nullptr;
    items = Open("more").Get<Object>("UserData");
    CountedString value;
    EXPECT_TRUE(items.Call<bool>("GetUserData", "note", INT16_MAX + 1, &value));
    EXPECT_EQ(value.View(), "kept");
    EXPECT_TRUE(items.Call<bool>("GetUserDataText", "note", INT16_MAX + 1, &value, 8));
    EXPECT_FALSE(items.Call<bool>("GetUserData", "note", INT16_MAX + 2, &value));
    items = nullptr;

    Write("full", holding(INT16_MAX));
    movie = Open("full");
    items = movie.Get<Object>("UserData");
    qt::UserData data = qt::GetMovieUserData(MovieOf(movie));
    qt::OwnedHandle bytes(qt::NewHandleClear(4));
    EXPECT_TRUE(Failed(qt::AddUserData(data, bytes.get(), qt::Code("note"))));
    EXPECT_TRUE(Failed(qt::AddUserDataText(data, bytes.get(), qt::Code("note"), INT16_MAX + 1, 0)));
    items.Call("AddUserData", "note", "lost");
    items.Call("SetUserDataText", "note", INT16_MAX + 1, "lost", 0);
    EXPECT_EQ(items.Call<int>("UserDataCount", "note"), INT16_MAX);
    items.Call("SetUserDataText", "note", INT16_MAX, "also", 8);
    items.Call("AddUserData", "more", "kept");
    EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
    items = movie = nullptr;

    items = Open("full").Get<Object>("UserData");
    EXPECT_EQ(items.Call<int>("UserDataCount", "note"), INT16_MAX);
    EXPECT_EQ(items.Call<int>("UserDataCount", "more"), 1);
    EXPECT_TRUE(items.Call<bool>("GetUserDataText", "note", INT16_MAX, &value, 8));
    EXPECT_EQ(Contents("full").find("lost"), std::string::npos);
}

// File numbers are 16 bits. A process may open a file any number of times, and only when every number is taken by a
// file that is still open is there none to give.
TEST_F(Damage, FileNumbersLastForAnyNumberOfOpens) {
    constexpr int kNumbers = INT16_MAX;
    Write("empty", "");
    qt::FSSpec spec{};
    qt::NativePathNameToFSSpec((folder / "empty").string().c_str(), &spec, 0);
    auto open = [&] {
        int16_t refNum = 0;
        return Failed(qt::OpenMovieFile(&spec, &refNum, qt::kReadWritePermission)) ? int16_t(0) : refNum;
    };

    std::vector<int16_t> numbers;
    for (int i = 0; i < kNumbers; ++i) numbers.push_back(open());
    std::ranges::sort(numbers);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(std::ranges::adjacent_find(numbers, [](int16_t a, int16_t b) { return b != a + 1; }), numbers.end());
    EXPECT_EQ(open(), 0);

    qt::CloseMovieFile(100);
    qt::CloseMovieFile(7);
    EXPECT_EQ(open(), 100);
    EXPECT_EQ(open(), 7);
    for (int16_t refNum : numbers) qt::CloseMovieFile(refNum);
    for (int i = 0; i < 3; ++i) {
        int16_t refNum = open();
        EXPECT_GE(refNum, 1);
        qt::CloseMovieFile(refNum);
    }
    EXPECT_EQ(StandIn().Live(), (std::map<std::string, int>()));
}

}  // namespace
}  // namespace qz::test
