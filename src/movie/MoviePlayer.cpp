/*
 * Adds editing, selection, rate, volume and QuickTime VR members to the host's MoviePlayer.
 * MoviePlayerExtension ties small functions to the declarations that programs see. Player::Of
 * fetches the controller and its movie from the host object, while the getters for times take the
 * host object itself and so can answer without a movie. Nothing is cached here: the state is read
 * from the controller or the movie and written back to it. Seconds are turned into time units on
 * the way in and back on the way out.
 */
#include "movie/MoviePlayer.h"

#include <algorithm>

#include "movie/Conversions.h"
#include "movie/MovieEditing.h"
#include "movie/VRView.h"
#include "platform/Diagnostics.h"

namespace qz::movie {
namespace {

using qt::VRConstraint;
using qt::VRInteraction;
using Action = qt::ControllerAction;

constexpr qt::TimeScale kMilliseconds = 1000;

// The times are read from the controller even when it has no movie.
double Position(HostObject* self) {
    qt::MovieController controller = host::getMoviePlayerController(self);
    if (!controller) {
        platform::WriteDebugText("playerGetPosition: ctl == nil\r\n");
        return 0;
    }
    // Only a starting value, which MCGetCurrentTime replaces with the controller's own scale. A
    // time of 1500 at a scale of 600 is then 2.5 seconds.
    qt::TimeScale scale = kMilliseconds;
    qt::TimeValue time = qt::MCGetCurrentTime(controller, &scale);
    return ToSeconds(time, scale);
}

template <Action kAction>
double Time(HostObject* self) {
    // Zeroed first, because without a controller no action fills it in. Only the low 32 bits of
    // the time are read back.
    qt::TimeRecord time{};
    qt::MovieController controller = host::getMoviePlayerController(self);
    if (controller) qt::MCDoAction(controller, kAction, &time);
    return ToSeconds(time.value.low, time.scale);
}

// One template serves the position and both ends of the selection. A negative time is held at 0,
// so -2.5 seconds goes to the start. Unlike the getter it needs a movie, whose time scale turns
// the seconds into units.
template <Action kAction>
void SetTime(Player self, double seconds) {
    qt::TimeRecord time = MakeTimeRecord(std::max(ToTimeValue(seconds, self.movie), 0), self.movie);
    qt::MCDoAction(self.controller, kAction, &time);
}

// A muted controller has a negative volume.
int32_t Volume(Player self) {
    // The action writes 16 bits through the address, so the variable must be exactly that wide.
    // Widening it on return keeps the sign of a muted volume.
    int16_t volume = 0;
    qt::MCDoAction(self.controller, Action::GetVolume, &volume);
    return volume;
}

// The clamp comes before Send makes the number unsigned: a request for -5 becomes 0, not a huge
// value. So a program can read the negative volume of a muted player but cannot set one.
void SetVolume(Player self, int32_t volume) {
    self.Send(Action::SetVolume, std::clamp<int32_t>(volume, 0, qt::kFullVolume));
}

bool HasInfo(Player self, int32_t flag) {
    int32_t info = 0;
    qt::MCGetControllerInfo(self.controller, &info);
    return info & flag;
}

// QuickTime keeps rates as 16.16 fixed point, with the fraction in the low half. 0x18000 is 1.5,
// and a negative rate plays backwards.
double Rate(Player self) { return qt::GetMovieRate(self.movie) / double{qt::kFixedOne}; }

// A rate would set a stopped movie playing.
void SetRate(Player self, double rate) {
    // A rate given to a stopped movie is dropped, not kept for the next start.
    if (HasInfo(self, qt::kControllerIsPlaying)) qt::SetMovieRate(self.movie, TruncateToInt32(rate * qt::kFixedOne));
}

bool EditingEnabled(Player self) { return HasInfo(self, qt::kControllerEditingEnabled); }
void SetEditingEnabled(Player self, bool enabled) { qt::MCEnableEditing(self.controller, enabled); }

bool PlaySelection(Player self) {
    // The action writes a one-byte Boolean here.
    uint8_t flag = 0;
    qt::MCDoAction(self.controller, Action::GetPlaySelection, &flag);
    return flag != 0;
}

void SetPlaySelection(Player self, bool only) { self.Send(Action::SetPlaySelection, only); }

void Clear(Player self) { qt::MCClear(self.controller); }
// MCCopy and MCCut return a new movie holding the selection, which goes straight on to
// MoveToScrap. Clear removes the selection without making one.
void Copy(Player self) { MoveToScrap(qt::MCCopy(self.controller)); }
void Cut(Player self) { MoveToScrap(qt::MCCut(self.controller)); }
// A null source makes the controller paste from the scrap.
void Paste(Player self) { qt::MCPaste(self.controller, nullptr); }
void Trim(Player self) { qt::MCTrimMovieSegment(self.controller); }
void Undo(Player self) { qt::MCUndo(self.controller); }

}  // namespace

// Empty without a controller or without a movie in it, so a Player that exists has both. It owns
// neither: get a new one for a new call and do not store it.
std::optional<Player> Player::Of(HostObject* object) {
    qt::MovieController controller = host::getMoviePlayerController(object);
    qt::Movie movie = controller ? qt::MCGetIndMovie(controller, 0) : nullptr;
    if (!movie) return std::nullopt;
    return Player{controller, movie};
}

// The number itself travels in the pointer argument, and the controller does not follow it. An
// action that writes an answer back, such as GetVolume, needs a real address and must call
// MCDoAction directly.
void Player::Send(Action action, uint32_t value) const {
    qt::MCDoAction(controller, action, reinterpret_cast<void*>(value));
}

host::HostClassExtensionDefinition& MoviePlayerExtension() {
    // These arrays are static because the definition refers to them after this function returns. A
    // Property with a getter alone, such as QTVRNodeCount, is read-only.
    static HostPropertyDefinition properties[] = {
        Property<Position, SetTime<Action::GoToTime>>("Position", "Double"),
        Property<Volume, SetVolume>("Volume", "Integer"),
        Property<Rate, SetRate>("Rate", "Double"),
        Property<EditingEnabled, SetEditingEnabled>("EditingEnabled", "Boolean"),
        Property<Time<Action::GetSelectionBegin>, SetTime<Action::SetSelectionBegin>>("SelStart", "Double"),
        Property<Time<Action::GetSelectionDuration>, SetTime<Action::SetSelectionDuration>>("SelLength", "Double"),
        Property<PlaySelection, SetPlaySelection>("PlaySelection", "Boolean"),
        vr::AngleProperty<qt::QTVRGetFieldOfView, qt::QTVRSetFieldOfView>("QTVRZoom"),
        vr::LimitProperty<VRConstraint::FieldOfView, &vr::Limits::maximum>("QTVRZoomMax"),
        vr::LimitProperty<VRConstraint::FieldOfView, &vr::Limits::minimum>("QTVRZoomMin"),
        vr::SpeedProperty<VRInteraction::ZoomSpeed>("QTVRZoomSpeed"),
        vr::AngleProperty<qt::QTVRGetPanAngle, qt::QTVRSetPanAngle>("QTVRPan"),
        vr::LimitProperty<VRConstraint::Pan, &vr::Limits::maximum>("QTVRPanMax"),
        vr::LimitProperty<VRConstraint::Pan, &vr::Limits::minimum>("QTVRPanMin"),
        vr::AngleProperty<qt::QTVRGetTiltAngle, qt::QTVRSetTiltAngle>("QTVRTilt"),
        vr::LimitProperty<VRConstraint::Tilt, &vr::Limits::maximum>("QTVRTiltMax"),
        vr::LimitProperty<VRConstraint::Tilt, &vr::Limits::minimum>("QTVRTiltMin"),
        vr::SpeedProperty<VRInteraction::PanTiltSpeed>("QTVRPanTiltSpeed"),
        Property<vr::Node, vr::GoToNode>("QTVRNode", "Integer"),
        Property<vr::NodeCount>("QTVRNodeCount", "Integer"),
    };
    static HostMethodDefinition methods[] = {
        Method<Clear>("Clear()"),
        Method<Copy>("Copy()"),
        Method<Cut>("Cut()"),
        Method<Paste>("Paste()"),
        Method<Trim>("Trim()"),
        Method<Undo>("Undo()"),
        Method<vr::IsPanorama>("QTVRNodeTypePanorama(node As Integer) As Boolean"),
        Method<vr::IsObject>("QTVRNodeTypeObject(node As Integer) As Boolean"),
        Method<vr::HotSpotCount>("QTVRHotSpotCount(nodeID As Integer) As Integer"),
        Method<vr::HotSpotID>("QTVRHotSpotID(node As Integer, index as integer) As Integer"),
        Method<vr::TriggerHotSpot>("QTVRTriggerHotSpot(hotSpotID As Integer)"),
        Method<vr::ToggleHotSpotNames>("QTVRToggleHotSpotNames()"),
    };
    static host::HostClassExtensionDefinition definition{
        .name = "MoviePlayer",
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
