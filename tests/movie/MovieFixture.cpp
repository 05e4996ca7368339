#include "movie/MovieFixture.h"

#include <fstream>
#include <iterator>

namespace qz {

std::optional<movie::qt::Word> movie::qt::Dispatch(Selector selector, const Word* arguments) {
    return standin::QuickTime::Loaded()->Dispatch(selector, arguments);
}

namespace test {
namespace {

const std::map<char, standin::Colour> kColours = {
    {'R', 0xFF0000}, {'G', 0x00FF00}, {'B', 0x0000FF}, {'K', 0x000000}, {'W', 0xFFFFFF},
};

// The plug-in never lets go of QuickTime, so its hold is undone here, too.
void UnloadQuickTime() {
    constexpr int kMostHolds = 2;
    for (int hold = 0; hold < kMostHolds; ++hold) {
        std::string path = platform::LoadedModulePath(qt::kLibraryName);
        if (path.empty()) return;
        platform::Module library = platform::OpenModule(path.c_str());
        platform::CloseModule(library);
        platform::CloseModule(library);
    }
    EXPECT_EQ(platform::LoadedModulePath(qt::kLibraryName), "");
}

}  // namespace

PluginTest::PluginTest() {
    std::filesystem::remove(BinFolder() / qt::kLibraryName);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

PluginTest::~PluginTest() {
    Restart();
    std::filesystem::remove(BinFolder() / qt::kLibraryName);
    std::filesystem::remove_all(folder);
}

void PluginTest::Restart() {
    EXPECT_EQ(host->Live(), standin::LiveCounts());
    if (QuickTime::Loaded()) {
        EXPECT_EQ(StandIn().Live(), (std::map<std::string, int>()));
    }
    host.emplace();
    UnloadQuickTime();
}

std::filesystem::path PluginTest::BinFolder() {
    return std::filesystem::path(platform::ExecutablePath()).parent_path();
}

void PluginTest::LoadQuickTime(const std::filesystem::path& folder) {
    ASSERT_TRUE(platform::OpenModule((folder / qt::kLibraryName).string().c_str()));
}

std::string PluginTest::Contents(const std::string& name) const {
    std::ifstream file(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

Object PluginTest::Film(const std::string& frames, const std::string& name) const {
    NewVideoTrack(Create(name), frames);
    return Open(name);
}

MovieTest::MovieTest() {
    LoadQuickTime();
    LoadPlugin();
}

Image Filled(char colour) { return {kWidth, kHeight, kColours.at(colour)}; }

Object Picture(char colour, HostPictureKind kind) { return standin::NewPicture(kind, Filled(colour)); }

char ColourOf(const Object& picture) {
    if (!picture) return '-';
    Image image = standin::ImageOf(picture);
    for (auto [name, colour] : kColours) {
        if (image == Filled(name)) return name;
    }
    return '?';
}

Object NewVideoTrack(const Object& movie, const std::string& frames, int timeScale) {
    Object track = movie.Call<Object>("NewVideoTrack", kWidth, kHeight, timeScale);
    Append(track, frames);
    return track;
}

void Append(const Object& track, const std::string& frames) {
    for (char colour : frames) track.Call("AppendPicture", Picture(colour));
}

// Past the last sample the movie has no picture. Setting the position puts the cached time right again.
std::string Frames(const Object& movie, const std::string& step) {
    constexpr size_t kTooMany = 20;
    std::string frames;
    Object track = movie.Call<Object>("Track", 1);
    if (!track) return frames;
    track.Call("FindFirst" + step);
    while (Object picture = movie.Get<Object>("Picture")) {
        frames += ColourOf(picture);
        if (frames.size() == kTooMany) break;
        track.Call("FindNext" + step);
    }
    movie.Set("Position", 0);
    return frames;
}

void Select(const Object& movieOrPlayer, double start, double length) {
    movieOrPlayer.Set("SelStart", start);
    movieOrPlayer.Set("SelLength", length);
}

qt::Movie MovieOf(const Object& movie) { return movie.Data<standin::MovieData>().movie; }

qt::Media MediaOf(const Object& movie, int track) {
    return qt::GetTrackMedia(qt::GetMovieIndTrack(MovieOf(movie), track));
}

int EditCount(const Object& movie) { return movie.Data<standin::MovieData>().editCount; }

}  // namespace test
}  // namespace qz
