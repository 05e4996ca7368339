// The values and records that cross between the plug-in and QuickTime.
//
// Those marked "ours" hold what the routines need in a layout that we chose, so they suit only a library that speaks
// our dispatch convention.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz::movie::qt {

// A status. Only its low 16 bits count, whatever the routine leaves in the rest of the word.
enum class OSErr : int16_t { None = 0, UserCancelled = 1, NotBound = -2095 };

constexpr bool Failed(OSErr status) { return status != OSErr::None; }

// Four characters, the first in the most significant byte.
using OSType = uint32_t;

constexpr OSType Code(const char (&text)[5]) {
    OSType code = 0;
    for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<uint8_t>(text[i]);
    return code;
}

using Fixed = int32_t;  // 16.16
using TimeValue = int32_t;
using TimeScale = int32_t;  // time values in a second
using CodecQ = uint32_t;
using QTAtom = int32_t;

// A parameter for which we never have anything but nil.
using Nil = std::nullptr_t;

// Points to the pointer to a block, which may move unless the handle is locked.
using Handle = char**;
using QTAtomContainer = Handle;

using Movie = struct MovieRecord*;
using MovieEditState = struct EditStateRecord*;
using Track = struct TrackRecord*;
using Media = struct MediaRecord*;
using UserData = struct UserDataRecord*;
using TimeBase = struct TimeBaseRecord*;
using GWorldPtr = struct WorldRecord*;
using GDHandle = struct DeviceRecord*;
using PixMapHandle = struct PixMapRecord*;
using PicHandle = struct PictureRecord*;
using DIBHandle = struct BitmapRecord*;
using ImageSequence = struct SequenceRecord*;
using ImageSequenceDataSource = int32_t;
using Component = struct ComponentRecord*;
using ComponentInstance = struct InstanceRecord*;
using MovieController = ComponentInstance;
using MediaHandler = ComponentInstance;
using QTVRInstance = struct VRRecord*;

#pragma pack(push, 2)

// Ours.
struct Rect {
    int16_t left, top, right, bottom;

    bool operator==(const Rect&) const = default;
};

// Ours.
struct FSSpec {
    char path[260];
};

// Two words, since the compilers disagree on the alignment of a 64-bit integer.
struct Wide {
    uint32_t low;
    int32_t high;
};

constexpr Wide Widen(int32_t value) { return {static_cast<uint32_t>(value), value < 0 ? -1 : 0}; }

struct TimeRecord {
    Wide value;
    TimeScale scale;
    TimeBase base;
};

struct FrameTimeRecord {
    Wide value;
    TimeScale scale;
    TimeBase base;
    TimeValue duration;
    Fixed rate;
    int32_t recordSize;
    int32_t frameNumber;
    int32_t flags;
    Wide virtualStartTime;
    TimeValue virtualDuration;
};

// Ours, but for its size.
struct ImageDescription {
    int32_t size;
    OSType codecType;
    OSType vendor;
    CodecQ temporalQuality;
    CodecQ spatialQuality;
    int16_t width, height;
    Fixed horizontalResolution, verticalResolution;
    int32_t dataSize;
    int16_t frameCount;
    int16_t depth;
    int16_t colourTableId;
    uint8_t reserved[44];
};

// Ours.
struct SoundDescription {
    OSType dataFormat;
    int16_t channelCount;
    int16_t sampleSize;
    uint32_t sampleRate;  // unsigned 16.16
};

struct SpatialSettings {
    OSType codecType;
    Component codec;
    int16_t depth;
    CodecQ spatialQuality;
};

#pragma pack(pop)

// Where a sound seems to come from, and the room that it is heard in.
struct LocalizationSettings {
    uint32_t cpuLoad;
    uint32_t medium;
    float humidity;
    float roomSize;
    float roomReflectivity;
    float reverbAttenuation;
    uint32_t sourceMode;
    float referenceDistance;
    float coneAngleCos;
    float coneAttenuation;
    float elevation;
    float azimuth;
    float distance;
    float projectionAngle;
    float sourceVelocity;
    float listenerVelocity;
    uint32_t reserved[4];
    uint32_t virtualSourceCount;
};

struct LocalizationRecord {
    LocalizationSettings settings;
    struct {
        float attenuation;
        float location[6];
    } virtualSources[4];
};

static_assert(sizeof(Rect) == 8 && sizeof(FSSpec) == 260);
static_assert(sizeof(TimeRecord) == 16 && sizeof(FrameTimeRecord) == 48);
static_assert(sizeof(ImageDescription) == 86 && sizeof(SoundDescription) == 12 && sizeof(SpatialSettings) == 14);
static_assert(sizeof(LocalizationSettings) == 84 && sizeof(LocalizationRecord) == 196);

}  // namespace qz::movie::qt
