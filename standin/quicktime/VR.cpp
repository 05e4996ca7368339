// QuickTime VR. Every movie with a VR track shows the same small scene.

#include <algorithm>
#include <numbers>

#include "standin/quicktime/Components.h"
#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

constexpr OSType kVRMedia = Code("qtvr");

// destination is the id of another entry in Scene, or of the same node.
struct HotSpot {
    int32_t id;
    int32_t destination;
};

struct Node {
    OSType type;
    std::vector<HotSpot> hotSpots;
};

// Hot spot 101 of panorama 1 leads to node 2, and 102 back to node 1 itself. Each destination must
// also be a key here, or QTVRTriggerHotSpot ends in NotFound. Iteration runs by ascending id,
// which sets the order of the atoms in QTVRGetVRWorld.
const std::map<int32_t, Node>& Scene() {
    static const std::map<int32_t, Node> nodes = {{1, {kPanoramaNode, {{101, 2}, {102, 1}}}}, {2, {kObjectNode, {}}}};
    return nodes;
}

const Node& NodeNumbered(int32_t id) {
    Require(Scene().contains(id), Error::NotFound);
    return Scene().at(id);
}

// Angles are in radians until the caller asks for degrees.
float DegreesPerUnit(QTVRInstance view) { return view->usesDegrees ? 1 : 180 / std::numbers::pi_v<float>; }

VRRecord::Angle& AngleOf(QTVRInstance view, VRConstraint kind) { return view->angles[static_cast<int>(kind)]; }

// Angles are stored in degrees and converted only on the way in and out. A stored 90 reads as 90 /
// 57.2958 = 1.5708 while the view uses radians.
float GetAngle(QTVRInstance view, VRConstraint kind) { return AngleOf(view, kind).value / DegreesPerUnit(view); }

OSErr SetAngle(QTVRInstance view, VRConstraint kind, float value) {
    VRRecord::Angle& angle = AngleOf(view, kind);
    // The limits are in degrees too, so the value is converted before it is clamped. An angle out
    // of range is moved to the nearest limit and still reported as a success.
    angle.value = std::clamp(value * DegreesPerUnit(view), angle.minimum, angle.maximum);
    return OSErr::None;
}

QTAtom AddAtom(QTAtomContainer container, QTAtom parent, OSType type, int32_t id) {
    QTAtom atom = 0;
    QTInsertChild(container, parent, type, id, 0, 0, "", &atom);
    return atom;
}

}  // namespace

Movie NewVRMovie() {
    Movie movie = NewMovie();
    NewTrackMedia(NewMovieTrack(movie, 0, 0, 0), kVRMedia, movie->scale, nullptr, 0);
    return movie;
}

// The index counts from one and counts VR tracks only: --index runs just for those, as it stands
// last in the condition. With a sound track before a VR track, index 1 finds the second track.
// Index 0 finds none.
Track QTVRGetQTVRTrack(Movie movie, int32_t index) {
    for (Track track : movie->tracks) {
        if (track->media && track->media->type == kVRMedia && --index == 0) return track;
    }
    return nullptr;
}

OSErr QTVRGetQTVRInstance(QTVRInstance* result, Track track, MovieController controller) {
    // The view belongs to the controller, so the track serves only to check that both are of the
    // same movie.
    Require(track->movie == MCGetIndMovie(controller, 0), Error::BadValue);
    *result = ViewOf(controller);
    return OSErr::None;
}

OSErr QTVRSetAngularUnits(QTVRInstance view, int32_t units) {
    // Stored angles need no conversion here, as they stay in degrees. Any unit other than kDegrees
    // means radians.
    view->usesDegrees = units == kDegrees;
    return OSErr::None;
}

OSErr QTVRUpdate(QTVRInstance, int32_t) { return OSErr::None; }

float QTVRGetFieldOfView(QTVRInstance view) { return GetAngle(view, VRConstraint::FieldOfView); }
float QTVRGetPanAngle(QTVRInstance view) { return GetAngle(view, VRConstraint::Pan); }
float QTVRGetTiltAngle(QTVRInstance view) { return GetAngle(view, VRConstraint::Tilt); }
OSErr QTVRSetFieldOfView(QTVRInstance view, float angle) { return SetAngle(view, VRConstraint::FieldOfView, angle); }
OSErr QTVRSetPanAngle(QTVRInstance view, float angle) { return SetAngle(view, VRConstraint::Pan, angle); }
OSErr QTVRSetTiltAngle(QTVRInstance view, float angle) { return SetAngle(view, VRConstraint::Tilt, angle); }

OSErr QTVRGetConstraints(QTVRInstance view, VRConstraint kind, float* minimum, float* maximum) {
    *minimum = AngleOf(view, kind).minimum / DegreesPerUnit(view);
    *maximum = AngleOf(view, kind).maximum / DegreesPerUnit(view);
    return OSErr::None;
}

OSErr QTVRSetConstraints(QTVRInstance view, VRConstraint kind, float minimum, float maximum) {
    // std::clamp in SetAngle needs limits in this order. Scaling by a positive factor keeps them
    // so.
    Require(minimum <= maximum, Error::BadValue);
    AngleOf(view, kind).minimum = minimum * DegreesPerUnit(view);
    AngleOf(view, kind).maximum = maximum * DegreesPerUnit(view);
    // Setting the angle to itself pulls it into the new range: a pan of 90 degrees becomes 45
    // under limits of 0 and 45.
    return SetAngle(view, kind, GetAngle(view, kind));
}

OSErr QTVRGetInteractionProperty(QTVRInstance view, VRInteraction kind, int32_t* result) {
    *result = view->speeds[kind];
    return OSErr::None;
}

OSErr QTVRSetInteractionProperty(QTVRInstance view, VRInteraction kind, int32_t value) {
    view->speeds[kind] = value;
    return OSErr::None;
}

int32_t QTVRGetCurrentNodeID(QTVRInstance view) { return view->node; }

OSErr QTVRGoToNodeID(QTVRInstance view, int32_t node) {
    // Called for its check alone, before the view changes, so that a failed jump leaves the view
    // at its old node.
    NodeNumbered(node);
    view->node = node;
    return OSErr::None;
}

// Unlike NodeNumbered, this answers an unknown id with a value and not an error.
OSType QTVRGetNodeType(QTVRInstance, int32_t node) {
    return Scene().contains(node) ? Scene().at(node).type : kUnknownNode;
}

OSErr QTVRGetVRWorld(QTVRInstance, QTAtomContainer* result) {
    QTNewAtomContainer(result);
    QTAtom parent = AddAtom(*result, kContainerAtom, kNodeParentAtom, 1);
    for (const auto& [id, node] : Scene()) AddAtom(*result, parent, kNodeAtom, id);
    return OSErr::None;
}

OSErr QTVRGetNodeInfo(QTVRInstance, int32_t id, QTAtomContainer* result) {
    const Node& node = NodeNumbered(id);
    QTNewAtomContainer(result);
    // A node without hot spots, such as node 2, gets no parent atom and leaves the container
    // empty. The 0 is then unused, as the loop has nothing to add.
    QTAtom parent = node.hotSpots.empty() ? 0 : AddAtom(*result, kContainerAtom, kHotSpotParentAtom, 1);
    for (HotSpot spot : node.hotSpots) AddAtom(*result, parent, kHotSpotAtom, spot.id);
    return OSErr::None;
}

OSErr QTVRTriggerHotSpot(QTVRInstance view, int32_t id, Nil, QTAtom) {
    // Only the current node's hot spots count, so 101 is not found while the view is at node 2.
    const std::vector<HotSpot>& spots = NodeNumbered(view->node).hotSpots;
    auto spot = std::ranges::find(spots, id, &HotSpot::id);
    Require(spot != spots.end(), Error::NotFound);
    return QTVRGoToNodeID(view, spot->destination);
}

}  // namespace qz::movie::qt
