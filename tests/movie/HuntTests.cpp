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
#include <fstream>
#include <random>

#include "movie/MovieWalk.h"

namespace qz::test {
namespace {

constexpr uint32_t kShortRun = 300;
constexpr uint32_t kDefaultSeed = 22;

constexpr uint32_t kFilesPerLoad = 100;

// What QZ_HUNT_ONLY is when it is not set.
constexpr uint32_t kEveryFile = UINT32_MAX;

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

class Hunt : public WalkTest {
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
        bool didOpen = false;
        std::string fault = Caught([&] { return Try(name, didOpen); }) + Leftovers();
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
