/*
 * Steers a VR movie through the instance that QuickTime gives for the movie's first VR track.
 * View::Of has to come first, since it finds that instance and sets its units to degrees, and the
 * other functions take the resulting View. Nodes and hot spots are counted in atom containers
 * fetched anew for each question, while hot spot names are switched through the movie controller's
 * flags.
 */
#include "movie/VRView.h"

namespace qz::movie::vr {
namespace {

// The atoms that describe a node, and among them the parent of its hot spots, or 0.
struct HotSpots {
    qt::OwnedAtomContainer atoms;
    qt::QTAtom parent = 0;
};

// The parent means something only within its container, so the two are returned together. If the
// node's info can't be had, the parent is 0, which callers take as no hot spots.
HotSpots HotSpotsOf(View self, int32_t node) {
    qt::QTAtomContainer info = nullptr;
    if (Failed(qt::QTVRGetNodeInfo(self.instance, node, &info))) return {};
    return {qt::OwnedAtomContainer(info),
            qt::QTFindChildByID(info, qt::kContainerAtom, qt::kHotSpotParentAtom, 1, nullptr)};
}

// One variable carries the question in and the answer out: 0 asks for the flags, kExplicitFlags
// for their mask.
uint32_t ControllerFlags(View self, uint32_t which) {
    qt::MCDoAction(self.controller, qt::ControllerAction::GetFlags, &which);
    return which;
}

}  // namespace

std::optional<View> View::Of(HostObject* object) {
    std::optional<Player> player = Player::Of(object);
    qt::Track track = player ? qt::QTVRGetQTVRTrack(player->movie, 1) : nullptr;
    qt::QTVRInstance instance = nullptr;
    if (track) qt::QTVRGetQTVRInstance(&instance, track, player->controller);
    if (!instance) return std::nullopt;
    qt::QTVRSetAngularUnits(instance, qt::kDegrees);
    return View{*player, instance};
}

Limits LimitsOf(View self, qt::VRConstraint kind) {
    Limits limits;
    qt::QTVRGetConstraints(self.instance, kind, &limits.minimum, &limits.maximum);
    return limits;
}

int32_t Node(View self) { return qt::QTVRGetCurrentNodeID(self.instance); }

void GoToNode(View self, int32_t node) {
    qt::QTVRGoToNodeID(self.instance, node);
    self.Update();
}

int32_t NodeCount(View self) {
    qt::QTAtomContainer world = nullptr;
    if (Failed(qt::QTVRGetVRWorld(self.instance, &world))) return 0;
    qt::OwnedAtomContainer owned(world);
    qt::QTAtom parent = qt::QTFindChildByIndex(world, qt::kContainerAtom, qt::kNodeParentAtom, 1, nullptr);
    // A parent of 0 equals kContainerAtom, so without this test the count would be taken at the
    // top of the container.
    return parent ? qt::QTCountChildrenOfType(world, parent, qt::kNodeAtom) : 0;
}

bool IsPanorama(View self, int32_t node) { return qt::QTVRGetNodeType(self.instance, node) == qt::kPanoramaNode; }
bool IsObject(View self, int32_t node) { return qt::QTVRGetNodeType(self.instance, node) == qt::kObjectNode; }

int32_t HotSpotCount(View self, int32_t node) {
    HotSpots spots = HotSpotsOf(self, node);
    return spots.parent ? qt::QTCountChildrenOfType(spots.atoms.get(), spots.parent, qt::kHotSpotAtom) : 0;
}

int32_t HotSpotID(View self, int32_t node, int32_t index) {
    HotSpots spots = HotSpotsOf(self, node);
    int32_t id = 0;
    if (spots.parent) qt::QTFindChildByIndex(spots.atoms.get(), spots.parent, qt::kHotSpotAtom, int16_t(index), &id);
    return id;
}

void TriggerHotSpot(View self, int32_t hotSpot) { qt::QTVRTriggerHotSpot(self.instance, hotSpot, nullptr, 0); }

// The controller heeds the flag only once it has been marked as set explicitly.
void ToggleHotSpotNames(View self) {
    bool wereShown = !(ControllerFlags(self, 0) & qt::kSuppressHotSpotNames);
    uint32_t explicitFlags = ControllerFlags(self, qt::kExplicitFlags);
    self.Send(qt::ControllerAction::SetFlags, explicitFlags | qt::kSuppressHotSpotNames | qt::kExplicitFlags);

    // With others at 0x3, names that were shown give 0x200003 and hidden ones give 0x3.
    // kExplicitFlags must be absent, or this call would set the mask again.
    uint32_t others = ControllerFlags(self, 0) & ~(qt::kSuppressHotSpotNames | qt::kExplicitFlags);
    self.Send(qt::ControllerAction::SetFlags, wereShown ? others | qt::kSuppressHotSpotNames : others);
}

}  // namespace qz::movie::vr
