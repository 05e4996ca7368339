// What the plug-in registers, and how it finds QuickTime or does without.

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using Texts = std::vector<std::string>;

class Loading : public PluginTest {
protected:
    std::string Install(const fs::path& place, const char* variant = "quicktime") {
        fs::create_directories(place);
        // copy_file throws when its target exists, so an earlier copy goes first. This lets a test
        // put a whole library where an incomplete one was.
        fs::remove(place / qt::kLibraryName);
        fs::copy_file(BinFolder() / variant / qt::kLibraryName, place / qt::kLibraryName);
        return place.string();
    }

    // The parent of an empty path is empty, so a result of "" means that no such library is
    // loaded.
    static fs::path LoadedFrom() { return fs::path(platform::LoadedModulePath(qt::kLibraryName)).parent_path(); }

    void ExpectNoQuickTime() {
        EXPECT_FALSE(Create());
        EXPECT_FALSE(Open());
        EXPECT_FALSE(host->Call<Object>("GetQTGraphicsExporter", "BMP"));
        EXPECT_FALSE(host->Call<Object>("GetQTSMPTEEffect", 5));
        EXPECT_FALSE(host->Call<Object>("GetQTCrossFadeEffect"));
    }
};

// One line for each class record, so that a mismatch is easy to read. "QTVideoTrack : QTTrack, 68
// bytes, 0 + 4, destructor" is a class derived from QTTrack with 68 bytes of data, no properties,
// four methods, a destructor and no constructor.
std::string Shape(const host::HostClassDefinition& record) {
    std::ostringstream out;
    out << record.name << " : " << (record.superName ? record.superName : "-") << ", " << record.dataSize << " bytes, "
        << record.properties.count << " + " << record.methods.count << (record.constructor ? ", constructor" : "")
        << (record.destructor ? ", destructor" : "");
    return out.str();
}

TEST_F(Loading, RegistersEverythingEvenWithoutQuickTime) {
    LoadPlugin();
    Texts registered = host->RegistrationLog();
    for (size_t i = 0; i < registered.size(); ++i) {
        // The log and the registrations run in the same order, so one index serves both. Classes
        // and extensions are replaced by their shapes; the version and the methods keep the log's
        // text.
        const standin::Registration& registration = host->Registrations()[i];
        if (auto* record = std::get_if<const host::HostClassDefinition*>(&registration))
            registered[i] = Shape(**record);
        if (auto* added = std::get_if<standin::ClassExtension>(&registration)) {
            registered[i] = "extension " + Shape(*added->definition);
        }
    }
    EXPECT_EQ(registered, (Texts{
                              "version 5",
                              "QT3DAudio : -, 84 bytes, 16 + 0, constructor",
                              "QTEffect : -, 8 bytes, 0 + 0, destructor",
                              "QTEffectSequence : -, 68 bytes, 2 + 1, destructor",
                              "QTUserData : -, 8 bytes, 0 + 6, destructor",
                              "QTTrack : -, 8 bytes, 7 + 7, destructor",
                              "QTVideoTrack : QTTrack, 68 bytes, 0 + 4, destructor",
                              "QTGraphicsExporter : -, 4 bytes, 7 + 2, destructor",
                              "QTSoundTrack : QTTrack, 36 bytes, 8 + 5, destructor",
                              "EditableMovie : Movie, 32 bytes, 14 + 19, destructor",
                              "extension MoviePlayer : -, 0 bytes, 20 + 12",
                              "extension FolderItem : -, 0 bytes, 0 + 2",
                              "method GetQTGraphicsExporter(format as string) As QTGraphicsExporter",
                              "method GetQTSMPTEEffect(Id as integer) As QTEffect",
                              "method GetQTCrossFadeEffect() As QTEffect",
                          }));
    ExpectNoQuickTime();
}

TEST_F(Loading, APlayerReadsZeroWithoutQuickTime) {
    LoadPlugin();
    Object player = host->New("MoviePlayer");
    // The controller is not null, so the zeros cannot come from a check for a null controller
    // alone. It points at no real controller, and so must not be used as one.
    player.Data<standin::MoviePlayerData>().controller = reinterpret_cast<qt::MovieController>(this);
    for (const char* name : {"Position", "SelStart", "SelLength", "Rate", "Volume", "QTVRPan"}) {
        EXPECT_EQ(player.Get<double>(name), 0.0) << name;
    }
}

TEST_F(Loading, TakesTheFirstOfTheFivePlacesThatHasALibrary) {
    const fs::path places[] = {folder / "loaded", BinFolder(), folder / "machine", folder / "user", folder / "system"};
    for (const fs::path& place : places) Install(place);
    system.RegisterFolder(RegistryRoot::LocalMachine, places[2].string());
    // This value ends in a separator and the machine's does not, so both spellings are tried.
    system.RegisterFolder(RegistryRoot::CurrentUser, places[3].string() + "/");
    system.SetSystemDirectory(places[4].string());
    LoadQuickTime(places[0]);

    for (const fs::path& place : places) {
        LoadPlugin();
        ASSERT_EQ(LoadedFrom(), place);
        EXPECT_EQ(StandIn().CountCalls("Gestalt"), 1) << place;
        Restart();
        // With the winner gone, the next round must find the next place. The removal follows
        // Restart because Windows does not delete a library that is still loaded.
        fs::remove(place / qt::kLibraryName);
    }
}

TEST_F(Loading, SkipsRegistryValuesThatNameNoUsableFolder) {
    std::string machine = Install(folder / "machine");
    system.RegisterFolder(RegistryRoot::CurrentUser, Install(folder / "user"));
    // The user's folder holds a library throughout, so a machine value that is passed over shows
    // as "user". The place is read before Restart, which ends the load.
    auto found = [&] {
        LoadPlugin();
        fs::path place = LoadedFrom().lexically_normal();
        Restart();
        return place;
    };

    // Extra separators lengthen a path and leave its meaning. 246 bytes and the file name just fill 260 with the NUL.
    for (size_t length : {246, 247, 300}) {
        // The temporary folder's own path must not exceed the length wanted, or the unsigned
        // subtraction wraps around and the string cannot be made.
        system.RegisterFolder(RegistryRoot::LocalMachine, machine + std::string(length - machine.size(), '/'));
        EXPECT_EQ(found(), folder / (length == 246 ? "machine" : "user")) << length;
    }
    system.RegisterFolder(RegistryRoot::LocalMachine, "");
    EXPECT_EQ(found(), folder / "user");
    system.RegisterNumber(RegistryRoot::LocalMachine, 0x2F2F2F2F);
    EXPECT_EQ(found(), folder / "user");
}

TEST_F(Loading, FreesALibraryThatLacksAnEntryAndLooksAgain) {
    system.SetSystemDirectory(Install(folder / "system", "quicktime-incomplete"));
    LoadPlugin();
    ExpectNoQuickTime();
    // The library must be out of memory before its file is replaced below.
    ASSERT_EQ(LoadedFrom(), "");

    Install(folder / "system");
    // The system directory is still the same, so this call succeeds only if the search is made
    // again after the earlier failure.
    EXPECT_EQ(Frames(Film("RG")), "RG");
    EXPECT_FALSE(host->Call<Object>("GetQTCrossFadeEffect")) << "the version is asked only at the start";
}

TEST_F(Loading, NeverCallsALibraryThatDoesNotFollowOurConvention) {
    system.SetSystemDirectory(Install(folder / "system", "quicktime-foreign"));
    LoadPlugin();
    ExpectNoQuickTime();
    // Unlike the incomplete library, this one stays loaded. The five refused calls above leave
    // just one debug text between them.
    EXPECT_EQ(LoadedFrom(), folder / "system");
    ASSERT_EQ(system.debugTexts.size(), 1u);
    EXPECT_NE(system.debugTexts[0].find("convention"), std::string::npos);
}

// Samples are found with any version. Before 2.1 the search goes by where the media's samples begin, and so passes
// over the half of a frame that a cut leaves; from 2.1 it steps through what the track shows.
TEST_F(Loading, EffectsNeedVersionThreeAndEveryFrameIsFoundFromTwoPointOne) {
    // The last version is the largest as an unsigned number, yet its row expects what 2.0 gives.
    // It has to rank below 2.1, as it does when compared as signed.
    const struct {
        uint32_t version;
        bool hasEffects;
        const char* frames;
    } versions[] = {
        {0x02000000, false, "RB"}, {0x02100000, false, "RGB"}, {0x03000000, true, "RGB"}, {0x80000000, false, "RB"}};
    for (auto [version, hasEffects, frames] : versions) {
        LoadQuickTime();
        StandIn().SetVersion(version);
        LoadPlugin();
        EXPECT_EQ(bool(host->Call<Object>("GetQTCrossFadeEffect")), hasEffects) << std::hex << version;
        EXPECT_EQ(Frames(Film("RG")), "RG") << std::hex << version;
        {
            Object cut = Film("RGB", "cut");
            // Frames last a second, so cutting 0.5 to 1.5 leaves half of R, the second half of G
            // and all of B. G's sample begins inside the part cut out, so a search by sample
            // starts gives "RB".
            Select(cut, 0.5, 1);
            cut.Call("Cut");
            EXPECT_EQ(Frames(cut), frames) << std::hex << version;
        }
        Restart();
    }
}

TEST_F(Loading, MakesNoMoviesOrEffectsUnlessTheHostIsReady) {
    host->Withhold("ZOVAenterMovies");
    LoadQuickTime();
    LoadPlugin();
    EXPECT_FALSE(Create());
    EXPECT_FALSE(host->Call<Object>("GetQTSMPTEEffect", 1));
    // The exporter still works, which shows that QuickTime was found and that the refusals above
    // come from the withheld host function.
    EXPECT_TRUE(host->Call<Object>("GetQTGraphicsExporter", "BMP"));
}

}  // namespace
}  // namespace qz::test
