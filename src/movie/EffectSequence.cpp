/*
 * Renders single frames of a QuickTime effect between two pictures, and gives them as host
 * pictures. Construct turns both pictures into graphics worlds, copies the effect's description,
 * and begins a decompression sequence that draws from the two worlds into a third. After that the
 * program sets Frame and reads Image, which renders only if the frame differs from the last one
 * rendered. SequenceData owns all that is made on the way, and Destroy releases it, both at the
 * end of the object and before it is constructed anew.
 */
#include "movie/EffectSequence.h"

#include "movie/Drawing.h"
#include "movie/Effect.h"

namespace qz::movie {
namespace {

constexpr int16_t kCopiedSourceDepth = 16;
constexpr qt::Fixed kScreenResolution = 72 * qt::kFixedOne;
constexpr int16_t kNoColourTable = -1;
// Stands for no rendered frame, before the first rendering and after one that failed.
constexpr int32_t kNoFrame = -1;

// A picture that is a graphics world is used in place, and we keep it and its description locked. Any other is drawn
// into a world of our own.
struct Source {
    // This also tells who owns the world: if it is null the world is ours to dispose of, otherwise
    // the world belongs to this picture.
    HostObject* keptPicture;
    qt::GWorldPtr world;
    qt::Handle description;
};

struct SequenceData {
    qt::OSType effectType;
    qt::QTAtomContainer description;
    qt::Handle imageDescription;
    qt::ImageSequence sequence;
    Source sources[2];
    uint32_t reserved;
    qt::TimeBase timeBase;
    int32_t frameCount;
    int32_t lastRenderedFrame;
    int32_t frame;  // the host reads and writes it directly
    qt::GWorldPtr destinationWorld;
    HostObject* framePicture;
};

// The host finds Frame by its offset, so the layout must not shift. Four fields of 4 bytes, two
// sources of 12 and four more fields of 4 put it at 56.
static_assert(sizeof(SequenceData) == 68 && offsetof(SequenceData, frame) == 56);

SequenceData& SequenceOf(HostObject* object) { return DataOf<SequenceData>(object, EffectSequenceClass()); }

qt::GWorldPtr NewWorldWith(HostObject* picture, const qt::Rect& frame) {
    qt::GWorldPtr world = nullptr;
    if (Failed(qt::NewGWorld(&world, kCopiedSourceDepth, &frame, nullptr, nullptr, 0))) return nullptr;
    // A world that could not be drawn in is given up, so that its undefined pixels do not become a
    // source.
    if (!DrawFrame(world, frame, picture)) qt::Discard(world, qt::DisposeGWorld);
    return world;
}

Source MakeSource(HostObject* picture, const qt::Rect& frame) {
    // Keep carries the lock and a reference over into the Source. For other kinds of picture the
    // lock ends with this statement, and DrawFrame takes its own. A world used in place keeps its
    // own size, while a copy is scaled to the frame.
    if (LockedPicture locked(picture); qt::GWorldPtr world = locked.World()) return {locked.Keep(), world, nullptr};
    return {nullptr, NewWorldWith(picture, frame), nullptr};
}

void ReleaseSource(Source& source) {
    if (source.keptPicture) {
        // These two calls undo Keep. The description is unlocked first, while our reference still
        // holds the picture.
        host::unlockPictureDescription(source.keptPicture);
        host::ZOVAUnlockObject(source.keptPicture);
    } else {
        qt::Discard(source.world, qt::DisposeGWorld);
    }
    qt::Discard(source.description, qt::DisposeHandle);
}

qt::Handle NewImageDescription(qt::OSType effectType, const qt::Rect& frame) {
    // The handle comes cleared, so the fields not set below are zero.
    qt::Handle handle = qt::NewHandleClear(sizeof(qt::ImageDescription));
    if (!handle) return nullptr;
    // The reference points into the handle's block, so nothing that could move memory may be
    // called while it is in use.
    auto& description = *reinterpret_cast<qt::ImageDescription*>(*handle);
    description.size = sizeof description;
    description.codecType = effectType;
    description.vendor = qt::Code("appl");
    description.temporalQuality = description.spatialQuality = qt::kNormalQuality;
    // The frame starts at 0, 0, so its right and bottom are the width and height.
    description.width = frame.right;
    description.height = frame.bottom;
    description.horizontalResolution = description.verticalResolution = kScreenResolution;
    description.frameCount = 1;
    description.colourTableId = kNoColourTable;
    return handle;
}

bool AddSource(qt::ImageSequence sequence, Source& source, qt::PixMapHandle pixels, qt::OSType name) {
    qt::ImageSequenceDataSource input = 0;
    // The description is stored in the source itself, so ReleaseSource frees it even if the next
    // call fails.
    if (Failed(qt::MakeImageDescriptionForPixMap(pixels, &source.description)) ||
        Failed(qt::CDSequenceNewDataSource(sequence, &input, name, 1, source.description, nullptr, 0))) {
        return false;
    }
    int32_t size = reinterpret_cast<qt::ImageDescription*>(*source.description)->dataSize;
    qt::CDSequenceSetSourceData(input, qt::GetPixBaseAddr(pixels), size);
    return true;
}

bool AddSources(SequenceData& data) {
    auto pixelsOf = [](const Source& source) { return source.world ? qt::GetGWorldPixMap(source.world) : nullptr; };
    qt::PixMapHandle first = pixelsOf(data.sources[0]);
    qt::PixMapHandle second = pixelsOf(data.sources[1]);
    // An effect needs both pictures, so a single missing world stops this before any source is
    // added.
    return first && second && AddSource(data.sequence, data.sources[0], first, kEffectSources[0]) &&
           AddSource(data.sequence, data.sources[1], second, kEffectSources[1]);
}

bool AttachTimeBase(const SequenceData& data) {
    // At rate 0 the time does not run on its own, and only RunEffect moves it.
    qt::SetTimeBaseRate(data.timeBase, 0);
    return !Failed(qt::CDSequenceSetTimeBase(data.sequence, data.timeBase));
}

// The time base comes last, so a sequence that has one is complete.
void BeginSequence(SequenceData& data) {
    // The call takes the address of the description's data, which must not move until it returns.
    qt::HLock(data.description);
    qt::OSErr status = qt::DecompressSequenceBeginS(&data.sequence, data.imageDescription, *data.description,
                                                    qt::GetHandleSize(data.description), data.destinationWorld,
                                                    qt::GetGWorldDevice(data.destinationWorld), nullptr, nullptr,
                                                    qt::kDitherCopy, nullptr, 0, qt::kNormalQuality, nullptr);
    qt::HUnlock(data.description);
    if (Failed(status) || !AddSources(data)) return;

    data.timeBase = qt::NewTimeBase();
    // The error is read straight after NewTimeBase, before another Movie Toolbox call can replace
    // it.
    if (Failed(qt::GetMoviesError()) || !data.timeBase || !AttachTimeBase(data)) {
        // Without a time base Render skips the effect. The sequence itself stays until Destroy
        // ends it.
        qt::Discard(data.timeBase, qt::DisposeTimeBase);
    }
}

void Destroy(HostObject* object) {
    SequenceData& data = SequenceOf(object);
    // The sequence ends first, because it still refers to the sources, the destination and the
    // time base released below.
    qt::Discard(data.sequence, qt::CDSequenceEnd);
    qt::Discard(data.description, qt::QTDisposeAtomContainer);
    for (Source& source : data.sources) ReleaseSource(source);
    // The picture was built from the destination world, so it goes before that world.
    qt::Discard(data.framePicture, host::Unlock());
    qt::Discard(data.imageDescription, qt::DisposeHandle);
    qt::Discard(data.destinationWorld, qt::DisposeGWorld);
    qt::Discard(data.timeBase, qt::DisposeTimeBase);
    // Clearing all fields lets Construct fill the instance again, and also sets Frame back to 0.
    data = {};
}

void Construct(HostObject* self, HostObject* effectObject, HostObject* first, HostObject* second, int32_t frames) {
    // These tests come before Destroy, so a repeated call with unusable arguments leaves the
    // existing sequence as it was.
    if (!EffectsAreAvailable() || !effectObject || !first || !second) return;
    const auto& effect = DataOf<EffectData>(effectObject, EffectClass());
    if (effect.effectType == 0) return;

    // A program can call a constructor again, like any other method.
    Destroy(self);

    SequenceData& data = SequenceOf(self);
    data.effectType = effect.effectType;
    data.frameCount = frames;
    data.lastRenderedFrame = kNoFrame;

    // The first picture sets the size of the result. The temporary lock ends with this statement.
    qt::Rect frame = LockedPicture(first).Bounds();
    data.sources[0] = MakeSource(first, frame);
    data.sources[1] = MakeSource(second, frame);
    // The sequence has its own copy, so it does not depend on how long the effect object lives.
    if (effect.description) qt::QTCopyAtom(effect.description, qt::kContainerAtom, &data.description);
    data.imageDescription = NewImageDescription(data.effectType, frame);
    qt::QTNewGWorld(&data.destinationWorld, qt::k24BitPixels, &frame, nullptr, nullptr, 0);
    // If a part is missing, no sequence is begun. Image still gives the destination if that was
    // made, and nil otherwise.
    if (data.description && data.imageDescription && data.destinationWorld) BeginSequence(data);
}

void RunEffect(const SequenceData& data) {
    // The scale equals the number of frames, so the whole effect lasts one unit of time. Frame 15
    // of 30 is 15 / 30, the middle of the transition.
    qt::SetTimeBaseValue(data.timeBase, data.frame, data.frameCount);
    qt::FrameTimeRecord time{
        .value = qt::Widen(data.frame),
        .scale = data.frameCount,
        .base = nullptr,
        .duration = data.frameCount,
        .rate = 0,
        .recordSize = sizeof time,
        .frameNumber = 1,
        .flags = qt::kHasVirtualTimes,
        .virtualStartTime = {},
        .virtualDuration = data.frameCount,
    };
    qt::HLock(data.description);
    qt::DecompressSequenceFrameWhen(data.sequence, *data.description, qt::GetHandleSize(data.description), 0, nullptr,
                                    nullptr, &time);
    qt::HUnlock(data.description);
}

// A sequence that could not be completed draws nothing, and gives the destination as it is. Pixels that cannot be had
// give no picture, and the next read tries again.
void Render(SequenceData& data) {
    // The old picture goes before the effect draws over the world that it was built from.
    qt::Discard(data.framePicture, host::Unlock());
    data.lastRenderedFrame = kNoFrame;
    // The lock lasts to the end of the function, so it covers both the effect and the making of
    // the picture.
    LockedPixels pixels(data.destinationWorld);
    if (!pixels.PixMap()) return;

    if (data.timeBase) RunEffect(data);
    data.framePicture = host::ZOVABuildPictureFromGWorld(data.destinationWorld, host::HostBoolean::False);
    data.lastRenderedFrame = data.frame;
}

OwnedObject Image(HostObject* self) {
    SequenceData& data = SequenceOf(self);
    // Frame has no setter code, so a change is noticed only here. Setting it to 5 and reading
    // Image twice renders once.
    if (data.destinationWorld && data.frame != data.lastRenderedFrame) Render(data);
    // The caller gets a reference of its own, and framePicture keeps ours until the next rendering
    // or Destroy.
    return host::Retain(data.framePicture);
}

}  // namespace

HostClassDefinition& EffectSequenceClass() {
    static HostPropertyDefinition properties[] = {
        Property<Image>("Image", "Picture"),
        {
            .name = "Frame",
            .type = "Integer",
            .getter = host::HostFunction::StandardAccessor(),
            .setter = host::HostFunction::StandardAccessor(),
            .param = offsetof(SequenceData, frame),
        },
    };
    static HostMethodDefinition methods[] = {
        Method<Construct>(
            "QTEffectSequence(effect as QTEffect, image1 as Picture, image2 as Picture, frames as integer)"),
    };
    static HostClassDefinition definition{
        .name = "QTEffectSequence",
        .dataSize = sizeof(SequenceData),
        .destructor = Destroy,
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
