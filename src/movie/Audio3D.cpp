/*
 * Carries a track's spatial sound settings between QuickTime and host objects whose instance data
 * is QuickTime's own settings structure. The property accessors are templates over a field of that
 * structure, and the fields with a limited range have setters that bring a value into it. Set3D
 * hands the track a record built from the object, and Get3D fills a new object from the track's
 * record. The two are not linked afterwards: a property changed later reaches the track only
 * through another Set3D.
 */
#include "movie/Audio3D.h"

#include <algorithm>
#include <cstring>

namespace qz::movie {
namespace {

using Settings = qt::LocalizationSettings;

constexpr int32_t kLastMedium = 1;      // air, water
constexpr int32_t kLastSourceMode = 3;  // unfiltered, localised, ambient, binaural
constexpr uint32_t kAmbientSource = 2;
constexpr double kMaxHumidity = 100;
constexpr float kDefaultReflectivity = -1;

Settings& SettingsOf(HostObject* object) { return DataOf<Settings>(object, Audio3DClass()); }

void Construct(HostObject* object) {
    Settings& settings = SettingsOf(object);
    settings.roomReflectivity = kDefaultReflectivity;
    settings.referenceDistance = 1;
    settings.distance = 1;
    settings.projectionAngle = 1;
}

template <typename Type, auto kField>
Type Get(HostObject* self) {
    return static_cast<Type>(SettingsOf(self).*kField);
}

template <typename Type, auto kField>
void Set(HostObject* self, Type value) {
    SettingsOf(self).*kField = value;
}

// A choice outside 0 to kLast becomes 0, not the nearest end: with kLast 3, both 4 and -1 give 0.
template <auto kField, int32_t kLast>
void SetChoice(HostObject* self, int32_t choice) {
    SettingsOf(self).*kField = choice >= 0 && choice <= kLast ? choice : 0;
}

void SetHumidity(HostObject* self, double humidity) {
    SettingsOf(self).humidity = std::clamp(humidity, 0.0, kMaxHumidity);
}

// Walls can only take away from a sound.
void SetReflectivity(HostObject* self, double reflectivity) {
    // Zero and above turn into the default of -1, not into 0: 0.5 gives -1, while -6 is kept.
    SettingsOf(self).roomReflectivity = reflectivity >= 0 ? kDefaultReflectivity : reflectivity;
}

// A sound at no distance comes from all around.
void SetDistance(HostObject* self, double distance) {
    Settings& settings = SettingsOf(self);
    settings.distance = distance <= 0 ? 0 : distance;
    // The mode changes along with the distance, and a later positive distance does not change it
    // back.
    if (distance <= 0) settings.sourceMode = kAmbientSource;
}

// Without a second argument the setter stores the value unchecked. A field with a rule of its own
// names its setter here.
template <auto kField, auto kSetter = &Set<double, kField>>
HostPropertyDefinition Number(const char* name) {
    return Property<Get<double, kField>, kSetter>(name, "Double");
}

template <auto kField, int32_t kLast>
HostPropertyDefinition Choice(const char* name) {
    return Property<Get<int32_t, kField>, SetChoice<kField, kLast>>(name, "Integer");
}

}  // namespace

void Set3D(Track self, HostObject* audio) {
    if (!audio) return;
    qt::LocalizationRecord record{.settings = SettingsOf(audio), .virtualSources = {}};
    qt::Handle handle = nullptr;
    // PtrToHand allocates the handle and copies the record into it, so the handle stays ours to
    // dispose of once the track has been given the settings.
    if (Failed(qt::PtrToHand(&record, &handle, sizeof record))) return;
    qt::SetTrackSoundLocalizationSettings(self.track, handle);
    qt::DisposeHandle(handle);
    self.owner.MarkChanged();
}

OwnedObject Get3D(Track self) {
    OwnedObject audio = NewInstance(Audio3DClass());
    if (!audio) return nullptr;

    qt::Handle handle = nullptr;
    qt::OSErr status = qt::GetTrackSoundLocalizationSettings(self.track, &handle);
    // Taking ownership before the checks frees the handle on each return below, also when the
    // status is an error.
    qt::OwnedHandle owned(handle);
    // The record comes from the movie's file, which may hold less.
    if (Failed(status) || !handle || qt::GetHandleSize(handle) < int32_t{sizeof(Settings)}) return nullptr;

    Settings& settings = SettingsOf(audio.get());
    qt::HLock(handle);
    // Only the settings at the front of the record are copied. Virtual sources that follow them
    // are dropped, and Set3D writes none.
    std::memcpy(&settings, *handle, sizeof settings);
    // Whatever the file had in the reserved fields would otherwise go back out with the next
    // Set3D.
    std::ranges::fill(settings.reserved, 0);
    return audio;
}

HostClassDefinition& Audio3DClass() {
    // The definition refers to this table, so both are static and last as long as the program.
    static HostPropertyDefinition properties[] = {
        Property<Get<bool, &Settings::cpuLoad>, Set<bool, &Settings::cpuLoad>>("CPULoad", "Boolean"),
        Choice<&Settings::medium, kLastMedium>("Medium"),
        Number<&Settings::humidity, SetHumidity>("Humidity"),
        Number<&Settings::roomSize>("RoomSize"),
        Number<&Settings::roomReflectivity, SetReflectivity>("RoomReflectivity"),
        Number<&Settings::reverbAttenuation>("ReverbAttenuation"),
        Choice<&Settings::sourceMode, kLastSourceMode>("SourceMode"),
        Number<&Settings::referenceDistance>("ReferenceDistance"),
        Number<&Settings::coneAngleCos>("ConeAngleCos"),
        Number<&Settings::coneAttenuation>("ConeAttenuation"),
        Number<&Settings::elevation>("LocationElevation"),
        Number<&Settings::azimuth>("LocationAzimuth"),
        Number<&Settings::distance, SetDistance>("LocationDistance"),
        Number<&Settings::projectionAngle>("LocationProjectionAngle"),
        Number<&Settings::sourceVelocity>("LocationSourceVelocity"),
        Number<&Settings::listenerVelocity>("LocationListenerVelocity"),
    };
    static HostClassDefinition definition{
        .name = "QT3DAudio",
        .dataSize = sizeof(Settings),
        .constructor = Construct,
        .properties = properties,
    };
    return definition;
}

}  // namespace qz::movie
