// Sound tracks, and their 3D settings.

#include <cmath>

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

class Sound : public MovieTest {
protected:
    static constexpr int kRate = 48000;

    // Three seconds of 8-bit mono, a sample for each.
    Object Recording() {
        Object movie = Create("recording");
        qt::Track track = qt::NewMovieTrack(MovieOf(movie), 0, 0, qt::kFullVolume);
        qt::Media media = qt::NewTrackMedia(track, qt::kSoundMedia, kRate, nullptr, 0);
        // The sample rate is 16.16 fixed point, so 48000 goes in the upper half as 3145728000,
        // which needs the unsigned type. The format code holds a NUL, so a reader that stops at
        // one would cut it to two characters.
        qt::SoundDescription format{qt::Code("ms\0\2"), 1, 8, uint32_t{kRate} << 16};
        qt::Handle description = nullptr;
        qt::PtrToHand(&format, &description, sizeof format);
        qt::OwnedHandle owned(description), data(qt::NewHandleClear(1));

        qt::BeginMediaEdits(media);
        // One byte lasting 48000 units at the media's scale of 48000 is one second, so the three
        // samples fill 144000 units.
        for (int i = 0; i < 3; ++i) qt::AddMediaSample(media, data.get(), 0, 1, kRate, description, 1, 0, nullptr);
        qt::EndMediaEdits(media);
        qt::InsertMediaIntoTrack(track, 0, 0, 3 * kRate, qt::kFixedOne);
        movie.Set("TimeScale", 1000);
        // The movie object goes out of scope here, and callers go on with the sound track alone.
        return movie.Call<Object>("SoundTrack", 1);
    }

    static auto FormatOf(const Object& track) {
        return std::tuple(track.Get<int>("SampleRate"), track.Get<int>("SampleSize"), track.Get<bool>("Stereo"),
                          track.Get<std::string>("Compressor"));
    }
};

TEST_F(Sound, ASegmentBringsItsTimeScaleAndFormatToAnEmptyTrack) {
    Object movie = Create();
    Object track = movie.Call<Object>("NewSoundTrack");
    EXPECT_EQ(FormatOf(track), std::tuple(44100, 16, true, "NONE"));
    EXPECT_EQ(track.Get<int>("TimeScale"), 44100);

    // Seconds 1 to 3 of the recording go in at second 2, which gives an offset of 2 and a duration
    // of 2 + 2 = 4.
    track.Call("InsertSoundTrackSegment", Recording(), 1, 2, 2, true, false);
    EXPECT_EQ(track.Get<int>("TimeScale"), kRate);
    EXPECT_EQ(track.Get<int>("TrackOffset"), 2 * kSecond);
    EXPECT_EQ(track.Get<double>("Duration"), 4.0);
    EXPECT_EQ(FormatOf(track), std::tuple(kRate, 8, false, std::string("ms\0\2", 4)));

    // Media edits begun for a copy with data stay begun while the track object lives, so it is
    // released before the facts are read.
    track = nullptr;
    EXPECT_EQ(StandIn().Inspect(MediaOf(movie)), (standin::MediaFacts{false, 2, 0}));
}

TEST_F(Sound, SegmentsAreAppendedWithOrWithoutTheirData) {
    Object source = Recording();
    Object movie = Create();
    Object track = movie.Call<Object>("NewSoundTrack");
    track.Call("AppendSoundTrackSegment", source, 0, 1, false, false);
    EXPECT_EQ(track.Get<int>("TimeScale"), kRate);
    track.Call("InsertEmptySoundTrackSegment", 1, 0.5);
    track.Call("AppendSoundTrackSegment", source, 1, 2, true, true);
    // A null source adds nothing, so the duration stays at 1 + 0.5 + 2 = 3.5.
    track.Call("AppendSoundTrackSegment", nullptr, 0, 1, true, false);
    EXPECT_EQ(track.Get<int>("TrackOffset"), 0);
    EXPECT_EQ(track.Get<double>("Duration"), 3.5);
    EXPECT_EQ(StandIn().Inspect(MediaOf(movie)), (standin::MediaFacts{true, 2, 1}));
    EXPECT_EQ(StandIn().CountCalls("SetMovieProgressProc"), 1);
    EXPECT_FALSE(StandIn().ShowsProgress(MovieOf(movie)));

    // Second 99 lies past the end at 3.5, so the insertion fails and the three edits stay: one
    // without its data, one empty, one copied. Asking for no data still ends the media edits that
    // the earlier copy began.
    track.Call("InsertSoundTrackSegment", source, 0, 1, 99, false, false);
    EXPECT_EQ(EditCount(movie), 3);
    EXPECT_FALSE(StandIn().Inspect(MediaOf(movie)).editsBegun) << "a failure leaves the edits switched";
}

TEST_F(Sound, SettingsSurviveSaving) {
    Object audio = host->New("QT3DAudio");
    audio.Set("CPULoad", true);
    std::vector<const standin::Property*> properties = audio.GetClass().Properties();
    std::erase_if(properties, [](auto* property) { return property->type != standin::ValueType::Double; });
    // RoomReflectivity takes nothing above -1, so it gets a negative value. The others differ from
    // each other, which shows up two swapped fields, and halves are exact even if a value passes
    // through a float.
    auto valueFor = [&](size_t i) { return properties[i]->name == "RoomReflectivity" ? -3.5 : i + 0.5; };
    for (size_t i = 0; i < properties.size(); ++i) audio.Set(properties[i]->name, valueFor(i));

    Object track = Recording();
    EXPECT_FALSE(track.Call<Object>("Get3D"));
    track.Call("Set3D", audio);
    track.Set("Volume", 1000);
    track.Set("Balance", -128);
    track.Set("Bass", 7);
    track.Set("Treble", -9);
    // The second settings fail to be copied, so the first must stay: the values read back after
    // reopening are theirs.
    StandIn().FailNext("PtrToHand");
    track.Call("Set3D", host->New("QT3DAudio"));
    // Nothing commits the movie explicitly; releasing the track is what must bring the settings
    // into the file.
    track = nullptr;

    track = Open("recording").Call<Object>("SoundTrack", 1);
    // Setting only the bass after reopening must keep the stored treble, so the setter cannot
    // start from zeros.
    track.Set("Bass", 8);
    EXPECT_EQ(track.Get<int>("Treble"), -9);
    EXPECT_EQ(track.Get<int>("Bass"), 8);
    EXPECT_EQ(track.Get<int>("Balance"), -128);
    EXPECT_EQ(track.Get<int>("Volume"), 512);
    track.Set("Volume", -100);
    EXPECT_EQ(track.Get<int>("Volume"), -100);

    audio = track.Call<Object>("Get3D");
    EXPECT_TRUE(audio.Get<bool>("CPULoad"));
    for (size_t i = 0; i < properties.size(); ++i) EXPECT_EQ(audio.Get<double>(properties[i]->name), valueFor(i));
}

TEST_F(Sound, WithoutAHandlerOrADescriptionTheLastValuesStand) {
    Object track = Recording();
    track.Set("Balance", 5);
    StandIn().FailNext("GetMediaHandler", 2);
    track.Set("Balance", 6);
    EXPECT_EQ(track.Get<int>("Balance"), 5);
    // The rate has not been asked for before, yet it must be 48000 even when no handle can be made
    // for the description.
    StandIn().FailNext("NewHandle");
    EXPECT_EQ(track.Get<int>("SampleRate"), kRate);
}

TEST_F(Sound, ADescriptionThatIsTooShortIsNotRead) {
    Object movie = Create();
    Object track = movie.Call<Object>("NewSoundTrack");
    // One byte less than the record, so a getter that did not check the size would read past the
    // end. The same handle serves as the sample's data.
    qt::OwnedHandle stub(qt::NewHandleClear(sizeof(qt::SoundDescription) - 1));
    qt::BeginMediaEdits(MediaOf(movie));
    ASSERT_FALSE(Failed(qt::AddMediaSample(MediaOf(movie), stub.get(), 0, 1, 1, stub.get(), 1, 0, nullptr)));
    EXPECT_EQ(FormatOf(track), std::tuple(44100, 16, true, "NONE"));
}

TEST_F(Sound, ShortOrUnreadable3DSettingsGiveNil) {
    Object movie = Create();
    Object track = movie.Call<Object>("NewSoundTrack");
    qt::OwnedHandle stub(qt::NewHandleClear(8));
    qt::SetTrackSoundLocalizationSettings(qt::GetMovieIndTrack(MovieOf(movie), 1), stub.get());
    EXPECT_FALSE(track.Call<Object>("Get3D"));

    track.Call("Set3D", host->New("QT3DAudio"));
    StandIn().FailNext("GetTrackSoundLocalizationSettings");
    EXPECT_FALSE(track.Call<Object>("Get3D"));
}

TEST_F(Sound, Audio3DStartsWithItsDefaultsAndKeepsValuesInRange) {
    Object audio = host->New("QT3DAudio");
    std::map<std::string, double> defaults;
    for (const standin::Property* property : audio.GetClass().Properties()) {
        if (property->type == standin::ValueType::Boolean) continue;
        // Properties that start at zero are left out of the map, so the comparison also shows that
        // no others start with a value.
        if (double value = audio.Get<double>(property->name)) defaults[property->name] = value;
    }
    EXPECT_EQ(defaults, (std::map<std::string, double>{{"RoomReflectivity", -1},
                                                       {"ReferenceDistance", 1},
                                                       {"LocationDistance", 1},
                                                       {"LocationProjectionAngle", 1}}));

    // Humidity and RoomReflectivity are held at the nearest limit, but Medium and SourceMode fall
    // back to 0 when out of range. SourceMode ends on 3, which the checks after the loop rely on.
    const std::tuple<const char*, int, int> cases[] = {
        {"Humidity", 150, 100}, {"Humidity", -5, 0},        {"RoomReflectivity", -3, -3}, {"RoomReflectivity", 0, -1},
        {"Medium", 1, 1},       {"Medium", 2, 0},           {"SourceMode", 4, 0},         {"SourceMode", -1, 0},
        {"SourceMode", 3, 3},   {"LocationDistance", 2, 2},
    };
    for (auto [name, given, kept] : cases) {
        audio.Set(name, given);
        EXPECT_EQ(audio.Get<double>(name), kept) << name << " = " << given;
    }

    // NaN is neither above nor below a limit, so it is kept and leaves SourceMode alone.
    audio.Set("LocationDistance", double{NAN});
    EXPECT_TRUE(std::isnan(audio.Get<double>("LocationDistance")));
    EXPECT_EQ(audio.Get<int>("SourceMode"), 3);
    // A distance below zero is held at 0 and also moves SourceMode from 3 to 2.
    audio.Set("LocationDistance", -1);
    EXPECT_EQ(audio.Get<double>("LocationDistance"), 0);
    EXPECT_EQ(audio.Get<int>("SourceMode"), 2);
}

}  // namespace
}  // namespace qz::test
