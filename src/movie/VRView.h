// The members of MoviePlayer that steer the view of a QuickTime VR movie. Angles are in degrees.
#pragma once

#include <algorithm>

#include "movie/MoviePlayer.h"

namespace qz::movie::vr {

// A player whose movie has a VR track.
struct View : Player {
    // Gives nothing when the object has no player, the movie no VR track or the track no instance,
    // so the View it gives has an instance that isn't null.
    static std::optional<View> Of(HostObject* object);

    void Update() const { qt::QTVRUpdate(instance, qt::kStaticUpdate); }

    qt::QTVRInstance instance;
};

struct Limits {
    float minimum = 0;
    float maximum = 0;
};

Limits LimitsOf(View self, qt::VRConstraint kind);

int32_t Node(View self);
void GoToNode(View self, int32_t node);
int32_t NodeCount(View self);
bool IsPanorama(View self, int32_t node);
bool IsObject(View self, int32_t node);

// The hot spots of a node are counted from 1.
int32_t HotSpotCount(View self, int32_t node);
int32_t HotSpotID(View self, int32_t node, int32_t index);
void TriggerHotSpot(View self, int32_t hotSpot);
void ToggleHotSpotNames(View self);

template <auto& kGet>
double Angle(View self) {
    return kGet(self.instance);
}

// QuickTime takes a float, so an angle of 0.1 is sent as about 0.1000000015.
template <auto& kSet>
void SetAngle(View self, double angle) {
    kSet(self.instance, static_cast<float>(angle));
    self.Update();
}

template <auto& kGet, auto& kSet>
HostPropertyDefinition AngleProperty(const char* name) {
    return Property<Angle<kGet>, SetAngle<kSet>>(name, "Double");
}

// kLimit is a pointer to a member of Limits, and so picks the end that is read.
template <qt::VRConstraint kKind, auto kLimit>
double Limit(View self) {
    return LimitsOf(self, kKind).*kLimit;
}

// QuickTime sets both ends together, so the other one is read first and sent back as it was. With
// limits of -30 and 30, setting the maximum to 45 sends -30 and 45.
template <qt::VRConstraint kKind, auto kLimit>
void SetLimit(View self, double angle) {
    Limits limits = LimitsOf(self, kKind);
    limits.*kLimit = static_cast<float>(angle);
    qt::QTVRSetConstraints(self.instance, kKind, limits.minimum, limits.maximum);
    self.Update();
}

template <qt::VRConstraint kKind, auto kLimit>
HostPropertyDefinition LimitProperty(const char* name) {
    return Property<Limit<kKind, kLimit>, SetLimit<kKind, kLimit>>(name, "Double");
}

template <qt::VRInteraction kKind>
int32_t Speed(View self) {
    int32_t speed = 0;
    qt::QTVRGetInteractionProperty(self.instance, kKind, &speed);
    return speed;
}

// A speed outside 1 to 10 is moved to the nearer end, not refused: 0 is sent as 1, and 25 as 10.
// No update follows, unlike in SetAngle and SetLimit.
template <qt::VRInteraction kKind>
void SetSpeed(View self, int32_t speed) {
    constexpr int32_t kSlowest = 1;
    constexpr int32_t kFastest = 10;
    qt::QTVRSetInteractionProperty(self.instance, kKind, std::clamp(speed, kSlowest, kFastest));
}

template <qt::VRInteraction kKind>
HostPropertyDefinition SpeedProperty(const char* name) {
    return Property<Speed<kKind>, SetSpeed<kKind>>(name, "Integer");
}

}  // namespace qz::movie::vr
