// What the plug-in adds to MoviePlayer.

#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

class Player : public MovieTest {
protected:
    // The body runs before the members are destroyed, so the controller closes while its movie or
    // scene still exists.
    ~Player() override {
        if (controller) qt::CloseComponent(controller);
    }

    // The player and the fixture hold the same controller: the one to work through it, the other
    // to close it.
    void Show(qt::Movie shown) {
        controller = player.Data<standin::MoviePlayerData>().controller = StandIn().NewController(shown);
    }

    void ShowFilm(const std::string& frames) {
        movie = Film(frames);
        Show(MovieOf(movie));
    }

    void ShowScene() {
        scene.reset(StandIn().NewVRMovie());
        Show(scene.get());
    }

    // What the property holds after it has been given the value.
    double Kept(const char* property, const standin::Value& value) {
        player.Set(property, value);
        return player.Get<double>(property);
    }

    Object player = host->New("MoviePlayer");
    Object movie;
    qt::OwnedMovie scene;
    qt::MovieController controller = nullptr;
};

TEST_F(Player, OnlyReadingThePositionComplainsOfAMissingController) {
    player.Set("Position", 1);
    EXPECT_EQ(player.Get<double>("SelStart"), 0.0);
    EXPECT_EQ(player.Get<double>("Position"), 0.0);
    // One message for three accesses: setting the position and reading the selection stay silent.
    EXPECT_EQ(system.debugTexts, std::vector<std::string>{"playerGetPosition: ctl == nil\r\n"});
}

TEST_F(Player, WithoutAMovieOnlyTheTimesAreAskedOfTheController) {
    Show(nullptr);
    player.Set("Volume", 1);
    for (const char* name : {"Position", "SelStart", "SelLength", "Volume"}) EXPECT_EQ(player.Get<double>(name), 0.0);
    EXPECT_EQ(StandIn().CountCalls("MCGetCurrentTime"), 1);
    // The two actions are for SelStart and SelLength. Volume adds none, neither when set nor when
    // read.
    EXPECT_EQ(StandIn().CountCalls("MCDoAction"), 2);
}

TEST_F(Player, KeepsVolumeAndTimesInRange) {
    ShowFilm("RGB");
    EXPECT_EQ(Kept("Volume", -5), 0);
    EXPECT_EQ(Kept("Volume", 100), 100);
    EXPECT_EQ(Kept("Volume", 300), 256);
    // Goes past the player's setter, which would raise a negative volume to 0, to show that the
    // getter passes on what the controller holds. QuickTime uses negative volumes for muted sound.
    qt::MCDoAction(controller, qt::ControllerAction::SetVolume, reinterpret_cast<void*>(-256));
    EXPECT_EQ(player.Get<int>("Volume"), -256);

    for (const char* name : {"Position", "SelStart", "SelLength"}) {
        EXPECT_EQ(Kept(name, 0.7), 0.7) << name;
        // At kSecond units a second, 1e7 seconds overflow a 32-bit time, so the value stops at the
        // greatest time that fits.
        EXPECT_EQ(Kept(name, 1e7), INT32_MAX / double{kSecond}) << name;
        EXPECT_EQ(Kept(name, -3), 0.0) << name;
    }
}

TEST_F(Player, TakesARateOnlyWhilePlaying) {
    ShowFilm("R");
    EXPECT_EQ(Kept("Rate", 2), 0.0);
    // Starts the movie without the player, since the rate given above to a stopped movie was
    // dropped.
    qt::SetMovieRate(MovieOf(movie), qt::kFixedOne);
    EXPECT_EQ(Kept("Rate", -2.5), -2.5);
}

TEST_F(Player, EditsThroughItsController) {
    ShowFilm("RGBK");
    for (const char* flag : {"EditingEnabled", "PlaySelection"}) {
        EXPECT_FALSE(player.Get<bool>(flag));
        player.Set(flag, true);
        EXPECT_TRUE(player.Get<bool>(flag));
    }

    // Each step works on the movie and the scrap that the steps before it left. Cut takes "GB",
    // which the first Paste puts in front even after the Undo. Copy then takes "K", Trim keeps
    // only its selection "BRG", and the second Paste replaces the selected "R" with "K".
    const std::tuple<const char*, int, int, const char*> steps[] = {
        {"Cut", 1, 2, "RK"},   {"Undo", 0, 0, "RGBK"}, {"Paste", 0, 0, "GBRGBK"}, {"Copy", 5, 1, "GBRGBK"},
        {"Trim", 1, 3, "BRG"}, {"Paste", 1, 1, "BKG"}, {"Clear", 0, 1, "KG"},
    };
    for (auto [command, start, length, frames] : steps) {
        Select(player, start, length);
        player.Call(command);
        EXPECT_EQ(Frames(movie), frames) << command;
    }
    EXPECT_EQ(player.Get<int>("QTVRNodeCount"), 0) << "it is no VR movie";
}

TEST_F(Player, ReportsTheNodesAndHotSpotsOfAVRMovie) {
    ShowScene();
    EXPECT_EQ(player.Get<int>("QTVRNodeCount"), 2);
    // Node 1 is a panorama with two hot spots and node 2 an object with none. There is no node 3,
    // and it must answer false and 0 like any other miss.
    for (int node : {1, 2, 3}) {
        EXPECT_EQ(player.Call<bool>("QTVRNodeTypePanorama", node), node == 1);
        EXPECT_EQ(player.Call<bool>("QTVRNodeTypeObject", node), node == 2);
        EXPECT_EQ(player.Call<int>("QTVRHotSpotCount", node), node == 1 ? 2 : 0);
        EXPECT_EQ(player.Call<int>("QTVRHotSpotID", node, 2), node == 1 ? 102 : 0);
    }
    EXPECT_EQ(player.Call<int>("QTVRHotSpotID", 1, 3), 0);

    // Hot spot 101 leads from node 1 to node 2.
    player.Call("QTVRTriggerHotSpot", 101);
    EXPECT_EQ(player.Get<int>("QTVRNode"), 2);
    EXPECT_EQ(Kept("QTVRNode", 1), 1);
}

TEST_F(Player, SteersTheViewInDegreesWithinItsLimits) {
    ShowScene();
    const std::tuple<std::string, double, double> angles[] = {
        {"QTVRPan", 0, 360}, {"QTVRTilt", -45, 45}, {"QTVRZoom", 5, 90}};
    for (const auto& [name, minimum, maximum] : angles) {
        EXPECT_EQ(player.Get<double>(name + "Min"), minimum);
        // Narrows the range to 10 through 30.5, which lies within the limits of all three angles.
        // Then 20.25 is kept, 40 falls to 30.5 and 0 rises to 10.
        player.Set(name + "Min", 10);
        EXPECT_EQ(player.Get<double>(name + "Max"), maximum);
        player.Set(name + "Max", 30.5);
        EXPECT_EQ(Kept(name.c_str(), 20.25), 20.25);
        EXPECT_EQ(Kept(name.c_str(), 40), 30.5);
        EXPECT_EQ(Kept(name.c_str(), 0), 10);
    }

    // Speeds are held between 1 and 10, and setting one leaves the other alone.
    EXPECT_EQ(Kept("QTVRZoomSpeed", 0), 1);
    EXPECT_EQ(Kept("QTVRPanTiltSpeed", 25), 10);
    EXPECT_EQ(player.Get<int>("QTVRZoomSpeed"), 1);
    // Each angle is set five times: its minimum, its maximum and three values.
    EXPECT_EQ(StandIn().CountCalls("QTVRUpdate"), 3 * 5) << "after every change but that of a speed";
}

TEST_F(Player, TogglesTheNamesOfHotSpotsAndLeavesOtherFlags) {
    constexpr uint32_t kOtherFlag = 4;
    ShowScene();
    qt::MCDoAction(controller, qt::ControllerAction::SetFlags, reinterpret_cast<void*>(kOtherFlag));
    // The first call sets the suppressing flag beside the other one, and the second clears it
    // again.
    for (uint32_t expected : {kOtherFlag | qt::kSuppressHotSpotNames, kOtherFlag}) {
        player.Call("QTVRToggleHotSpotNames");
        uint32_t flags = 0;
        qt::MCDoAction(controller, qt::ControllerAction::GetFlags, &flags);
        EXPECT_EQ(flags, expected);
    }
}

}  // namespace
}  // namespace qz::test
