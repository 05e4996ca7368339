// Every test has a new host, a newly loaded plug-in and QuickTime, and a folder for its files. At its end nothing may
// be left alive on either side.
//
// Video is written as text, a letter for the colour of each frame: "RGB" is a red, a green and a blue one, K is black
// and W is white. A frame lasts a second. Tests may call QuickTime's routines themselves, to set a scene or to look.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "movie/ScratchSystem.h"
#include "movie/quicktime/Routines.h"
#include "standin/host/Host.h"
#include "standin/host/Movies.h"

namespace qz::test {

namespace qt = movie::qt;

using host::HostPictureKind;
using standin::Image;
using standin::Object;
using standin::QuickTime;

constexpr int kWidth = 6;
constexpr int kHeight = 2;
constexpr int kSecond = 600;  // in the time scale of a new movie

// Nothing is loaded yet.
class PluginTest : public testing::Test {
protected:
    PluginTest();
    ~PluginTest() override;

    static std::filesystem::path BinFolder();
    static void LoadQuickTime(const std::filesystem::path& folder = BinFolder() / "quicktime");
    static QuickTime& StandIn() { return *QuickTime::Loaded(); }
    void LoadPlugin() { host->Load("qzqt500"); }

    // Unloads everything, and gives a new host.
    void Restart();

    Object Item(const std::string& name) const { return standin::NewFolderItem((folder / name).string()); }
    Object Create(const std::string& name = "movie") const { return Item(name).Call<Object>("CreateMovie"); }
    Object Open(const std::string& name = "movie") const { return Item(name).Call<Object>("OpenEditableMovie"); }
    std::string Contents(const std::string& name) const;

    // Writes a movie with these frames, and opens it again.
    Object Film(const std::string& frames, const std::string& name = "movie") const;

    const std::filesystem::path folder = BinFolder() / "movie_tests.files";
    ScratchSystem system;
    std::optional<standin::Host> host{std::in_place};
};

class MovieTest : public PluginTest {
protected:
    MovieTest();
};

Image Filled(char colour);
Object Picture(char colour, HostPictureKind kind = HostPictureKind::Bitmap);

// '?' for a picture that is not filled with one of the named colours, and '-' for nil.
char ColourOf(const Object& picture);

Object NewVideoTrack(const Object& movie, const std::string& frames = "", int timeScale = 1);
void Append(const Object& track, const std::string& frames);

// Steps through the first track, by sample or by key frame.
std::string Frames(const Object& movie, const std::string& step = "Sample");

void Select(const Object& movieOrPlayer, double start, double length);

qt::Movie MovieOf(const Object& movie);
qt::Media MediaOf(const Object& movie, int track = 1);
int EditCount(const Object& movie);

}  // namespace qz::test
