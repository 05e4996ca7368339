// A seeded hunt over damaged movie files. A small movie with video, sound and user data is cut at each length and has
// single bytes changed. A file that QuickTime refuses must leave nothing open; one that it opens goes through the movie
// classes as a program would use it, is saved, and must open again. An exception, an assertion report, a sanitizer
// report or anything left alive is a fault.
//
// CI runs a few hundred files. The environment sets a longer run: QZ_HUNT_FILES the number of files, QZ_HUNT_SEED the
// seed of the changed bytes, and QZ_HUNT_ONLY the one file of such a run to try. A sanitizer ends the process at once,
// and leaves the damaged file behind in the test's folder, named by its number.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "movie/MovieFixture.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

constexpr uint32_t kShortRun = 300;
constexpr uint32_t kDefaultSeed = 22;

constexpr uint32_t kFilesPerLoad = 100;

// What QZ_HUNT_ONLY is when it is not set.
constexpr uint32_t kEveryFile = UINT32_MAX;

// Enough to step through every sample of the movie that the damage starts from, and past it.
constexpr int kSearchSteps = 6;

uint32_t FromEnvironment(const char* name, uint32_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 0) : otherwise;
}

struct HuntRun {
    uint32_t files = FromEnvironment("QZ_HUNT_FILES", kShortRun);
    uint32_t seed = FromEnvironment("QZ_HUNT_SEED", kDefaultSeed);
    uint32_t only = FromEnvironment("QZ_HUNT_ONLY", kEveryFile);

    std::string Replay(uint32_t file) const {
        return "QZ_HUNT_FILES=" + std::to_string(files) + " QZ_HUNT_SEED=" + std::to_string(seed) +
               " QZ_HUNT_ONLY=" + std::to_string(file) + " movie_tests --gtest_filter=Hunt.*";
    }
};

// The first half of the run cuts the file at lengths spread over all of it, every length when the run is long enough.
// The rest changes one byte each, chosen by the seed and the file's number alone.
struct FileDamage {
    static FileDamage Numbered(uint32_t file, const HuntRun& run, size_t size) {
        size_t cuts = std::min<size_t>(size, run.files / 2);
        if (file < cuts) return {file * size / cuts, 0};
        std::seed_seq seed{run.seed, file};
        std::mt19937 random(seed);
        size_t at = random() % size;
        return {at, uint8_t(1 + random() % 255)};
    }

    std::string Applied(std::string movie) const {
        if (mask == 0) return movie.substr(0, at);
        movie[at] = char(movie[at] ^ mask);
        return movie;
    }

    std::string Text() const {
        return mask == 0 ? "cut at " + std::to_string(at) : "byte " + std::to_string(at) + " ^ " + std::to_string(mask);
    }

    size_t at;
    uint8_t mask;  // 0 for a cut
};

class Hunt : public MovieTest {
protected:
    // Two raw key frames and two difference frames, a second of sound, and items with and without translations.
    std::string ValidMovie() {
        Object movie = Create("valid");
        Object video = NewVideoTrack(movie, "RG");
        StandIn().AnswerDialogs({qt::OSErr::None, standin::kDifferenceCodec, 24, 2});
        video.Call<bool>("SelectCompressionSettings");
        Append(video, "BK");
        video = nullptr;

        Object sound = movie.Call<Object>("NewSoundTrack");
        AddSound(movie, 2);
        Object items = movie.Get<Object>("UserData");
        items.Call("AddUserData", "note", "kept");
        items.Call("SetUserDataText", "name", 1, "Film", 0);
        items.Call("SetUserDataText", "name", 1, "Pelicula", 8);
        Select(movie, 0.5, 1);
        EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
        return Contents("valid");
    }

    // A second of 8-bit mono silence in two samples.
    static void AddSound(const Object& movie, int index) {
        qt::Track track = qt::GetMovieIndTrack(MovieOf(movie), index);
        qt::Media media = qt::GetTrackMedia(track);
        qt::TimeScale rate = qt::GetMediaTimeScale(media);
        qt::SoundDescription format{qt::Code("raw "), 1, 8, uint32_t(rate) << 16};
        qt::OwnedHandle description(qt::NewHandle(sizeof format)), data(qt::NewHandleClear(1));
        std::memcpy(*description, &format, sizeof format);
        qt::BeginMediaEdits(media);
        for (int sample = 0; sample < 2; ++sample) {
            qt::AddMediaSample(media, data.get(), 0, 1, rate / 2, description.get(), 1, 0, nullptr);
        }
        qt::InsertMediaIntoTrack(track, 0, 0, rate / 2 * 2, qt::kFixedOne);
    }

    // What a file before copied must not be pasted into this one, so that each file can be tried again on its own.
    void EmptyScrap() {
        Object empty = Create("empty");
        qt::PutMovieOnScrap(MovieOf(empty), 0);
    }

    // The library keeps a record of all that it has made, which grows slow to search.
    void Reload() {
        Restart();
        LoadQuickTime();
        LoadPlugin();
    }

    // Between two files nothing may stay alive, on either side, and nothing may have been reported.
    std::string Leftovers() {
        std::ostringstream out;
        if (host->Live() != standin::LiveCounts()) out << "the host holds " << host->Live() << "; ";
        for (const auto& [kind, count] : StandIn().Live()) out << count << " " << kind << " alive; ";
        for (const std::string& report : TakeReports()) out << "report: " << report << "; ";
        return out.str();
    }

    // Empty unless something went wrong that the fixture would not see.
    std::string Try(const std::string& name, bool& opened) {
        Object movie = Open(name);
        opened = bool(movie);
        if (!movie) return "";
        Use(movie);
        if (!movie.Call<bool>("CommitChanges")) return "";
        movie = nullptr;
        return Open(name) ? "" : "the movie does not open again once saved";
    }

    static void Use(const Object& movie) {
        for (const char* name : {"Position", "Duration", "SelStart", "SelLength"}) movie.Get<double>(name);
        for (const char* name : {"TimeScale", "TimeValue"}) movie.Get<int>(name);
        movie.Get<bool>("EOF");
        movie.Get<Object>("Picture");
        movie.Get<Object>("Poster");
        int duration = movie.Get<int>("TimeDuration");
        movie.Call<int>("DataSize", 0, duration);
        ReadItems(movie.Get<Object>("UserData"));

        int tracks = movie.Get<int>("TrackCount");
        for (int index = 1; index <= tracks; ++index) UseTrack(movie, index);

        Select(movie, 0, movie.Get<double>("Duration") / 2);
        movie.Call("Copy");
        movie.Set("Position", movie.Get<double>("Duration"));
        Select(movie, movie.Get<double>("Duration"), 0);
        movie.Call("Paste");
    }

    static void ReadItems(const Object& items) {
        if (!items) return;
        CountedString value;
        for (const char* type : {"note", "name"}) {
            items.Call<int>("UserDataCount", type);
            items.Call<bool>("GetUserData", type, 1, &value);
            items.Call<bool>("GetUserDataText", type, 1, &value, 8);
        }
    }

    static void UseTrack(const Object& movie, int index) {
        Object track = movie.Call<Object>("Track", index);
        if (!track) return;
        track.Get<double>("Duration");
        track.Get<bool>("Enabled");
        track.Get<std::string>("MediaType");
        for (const char* name : {"TrackOffset", "TimeScale", "TrackID"}) track.Get<int>(name);
        track.Call<int>("DataSize", 0, track.Get<int>("TimeDuration"));

        track.Call("FindFirstSample");
        for (int step = 0; step < kSearchSteps; ++step) {
            movie.Get<Object>("Picture");
            track.Call(step % 2 ? "FindNextSample" : "FindNextKeyFrame");
        }

        if (Object sound = movie.Call<Object>("SoundTrack", index)) {
            for (const char* name : {"Volume", "Balance", "Bass", "Treble", "SampleRate", "SampleSize"}) {
                sound.Get<int>(name);
            }
            sound.Get<bool>("Stereo");
            sound.Get<std::string>("Compressor");
        }
        if (Object video = movie.Call<Object>("VideoTrack", index)) video.Call("AppendPicture", Picture('R'));
    }
};

TEST_F(Hunt, DamagedFilesAreRefusedOrWorkAsMovies) {
    const HuntRun run;
    const std::string valid = ValidMovie();
    int opened = 0;
    int refused = 0;
    bool isWhole = run.only == kEveryFile;
    uint32_t first = isWhole ? 0 : run.only;
    uint32_t end = isWhole ? run.files : std::min(run.files, run.only + 1);
    for (uint32_t file = first; file < end; ++file) {
        FileDamage damage = FileDamage::Numbered(file, run, valid.size());
        std::string name = "damaged " + std::to_string(file);
        std::ofstream(folder / name, std::ios::binary) << damage.Applied(valid);

        EmptyScrap();
        std::string fault;
        bool didOpen = false;
        try {
            fault = Try(name, didOpen);
        } catch (const std::exception& exception) {
            fault = std::string("an exception: ") + exception.what();
        } catch (...) {
            fault = "an exception";
        }
        fault += Leftovers();
        if (!fault.empty()) {
            ADD_FAILURE() << "file " << file << " (" << damage.Text() << "): " << fault << "\nReplay it with "
                          << run.Replay(file);
            break;
        }
        ++(didOpen ? opened : refused);
        std::filesystem::remove(folder / name);
        if ((file + 1) % kFilesPerLoad == 0) Reload();
    }
    std::printf("%d damaged files opened, %d refused; the movie had %zu bytes and the seed was %u\n", opened, refused,
                valid.size(), run.seed);
}

}  // namespace
}  // namespace qz::test
