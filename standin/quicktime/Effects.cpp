// Effects: a cross-fade, and one wipe from left to right that stands for them all.

#include <algorithm>
#include <cmath>

#include "standin/quicktime/Handles.h"
#include "standin/quicktime/Movies.h"
#include "standin/quicktime/Sequences.h"

namespace qz::movie::qt {
namespace {

// One running effect. The destination and the source pixels are kept as bare pointers, so their
// worlds must outlive the last frame rendered.
struct Effect : SequenceRecord {
    OSType type = 0;
    GWorldPtr destination = nullptr;
    TimeBase timeBase = nullptr;
    std::map<OSType, const char*> sources;  // the addresses of their pixels, by name
};

// By their number, less one.
using DataSources = std::vector<std::pair<Effect*, OSType>>;

uint32_t BigEndianAtom(std::string_view description, OSType type, int32_t id) {
    return __builtin_bswap32(FromBytes<uint32_t>(AtomContents(description, type, id)));
}

// The source that the description names with this id, in the size of the destination.
Image SourceOf(Effect& effect, std::string_view description, int32_t id) {
    // A name that was never given data gets a null entry from the lookup, and the next line
    // refuses it.
    const char* address = effect.sources[BigEndianAtom(description, kEffectSourceAtom, id)];
    Require(address, Error::NotFound);
    GWorldPtr world = WorldWithPixels(address);
    Expect(world, "a source whose pixels are gone");
    // The copy only supplies the size, since the drawing below covers all of it.
    Image scaled = effect.destination->image;
    DrawScaled(world->image, BoundsOf(world->image), scaled, BoundsOf(scaled));
    return scaled;
}

Colour Blend(Colour from, Colour to, double share) {
    Colour blend = 0;
    for (int shift : {0, 8, 16}) {
        // Each 8-bit component is mixed on its own, so no carry reaches its neighbour: 0x10 to
        // 0x20 at a share of 0.25 gives 0x14. Shares of 0 and 1 give the two colours exactly.
        blend |= std::lround(std::lerp(double(from >> shift & 0xFF), double(to >> shift & 0xFF), share)) << shift;
    }
    return blend;
}

}  // namespace

// Only checks the request and records it; drawing waits for DecompressSequenceFrameWhen. The image
// description must match the port's size, since the frame is drawn over the whole port.
OSErr DecompressSequenceBeginS(ImageSequence* result, Handle description, const char* data, int32_t, GWorldPtr port,
                               GDHandle, Nil, Nil, int16_t, Nil, int16_t, CodecQ, Nil) {
    auto image = FromBytes<ImageDescription>(BytesOf(description));
    OSType type = image.codecType;
    Require(type == kCrossFade || std::ranges::count(kWipes, type), Error::NotFound);
    Require(image.size == sizeof image && image.width == port->image.width && image.height == port->image.height,
            Error::BadValue);
    // The effect is named twice, in the image description and in the atoms of the data, and the
    // two must agree. The test for null comes first, so that no block is looked up for it.
    Require(data && BigEndianAtom(LockedBlockAt(data), kEffectTypeAtom, 1) == type, Error::BadValue);

    Effect* effect = Make<Effect>("sequence");
    effect->type = type;
    effect->destination = port;
    *result = effect;
    return OSErr::None;
}

// Before a frame, the sequence needs a time base, and data for the sources that the description
// names under ids 1 and 2.
OSErr DecompressSequenceFrameWhen(ImageSequence sequence, const char* data, int32_t size, int16_t, Nil, Nil,
                                  const FrameTimeRecord* time) {
    Effect& effect = Use<Effect>(sequence);
    Use<TimeBaseRecord>(effect.timeBase);
    // Pixels() insists that the destination is locked, so the caller locks it before asking for a
    // frame.
    Image& frame = Use<WorldRecord>(effect.destination).pixMap->Pixels();
    Expect(time->recordSize == sizeof *time && time->flags == kHasVirtualTimes, "a malformed frame time");
    Require(time->virtualDuration > 0, Error::BadValue);

    // The block may be longer than the description, so only the first `size` bytes are read.
    std::string_view description = LockedBlockAt(data).substr(0, size);
    bool isWipe = effect.type != kCrossFade;
    State<standin::EffectFacts>() = {effect.type, isWipe ? int32_t(BigEndianAtom(description, kWipeIdAtom, 1)) : 0};

    // The value is read as a signed 64-bit number, so a time before the start is negative and is
    // held at 0, as one past the end is held at 1. A value of 30 in a duration of 120 gives 0.25.
    double course = std::clamp(double(std::bit_cast<int64_t>(time->value)) / time->virtualDuration, 0.0, 1.0);
    Image first = SourceOf(effect, description, 1);
    Image second = SourceOf(effect, description, 2);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // A wipe's comparison becomes a share of 0 or 1. Halfway through a frame 8 wide,
            // columns 0 to 3 show the second source and the rest the first.
            frame.At(x, y) = Blend(first.At(x, y), second.At(x, y), isWipe ? x < course * frame.width : course);
        }
    }
    return OSErr::None;
}

OSErr MakeImageDescriptionForPixMap(PixMapHandle pixMap, Handle* result) {
    const WorldRecord& world = *pixMap->world;
    // Counts the bytes as the pixels lie in memory, whatever the depth of the world.
    int32_t size = world.image.pixels.size() * sizeof(Colour);
    *result = NewHandleWith(AsBytes(DescribeImage(kRawCodec, BoundsOf(world.image), world.depth, size)));
    return OSErr::None;
}

OSErr CDSequenceNewDataSource(ImageSequence sequence, ImageSequenceDataSource* result, OSType name, int32_t, Handle,
                              Nil, int32_t) {
    // The number handed out is the list's size after adding, so the first source is 1 and 0 stands
    // for none. Two sources of one effect with the same name share a slot, and the data set last
    // is used.
    State<DataSources>().emplace_back(&Use<Effect>(sequence), name);
    *result = State<DataSources>().size();
    return OSErr::None;
}

OSErr CDSequenceSetSourceData(ImageSequenceDataSource source, const char* data, int32_t size) {
    Expect(source >= 1 && source <= std::ssize(State<DataSources>()), "an unknown data source");
    Require(size > 0, Error::BadValue);
    auto [effect, name] = State<DataSources>()[source - 1];
    // Only the address is kept. The pixels are read anew for each frame, so drawing in the
    // source's world between frames shows in the next one.
    Use<Effect>(effect).sources[name] = data;
    return OSErr::None;
}

OSErr CDSequenceSetTimeBase(ImageSequence sequence, TimeBase timeBase) {
    Use<Effect>(sequence).timeBase = timeBase;
    return OSErr::None;
}

TimeBase NewTimeBase() { return Make<TimeBaseRecord>("time base"); }
void DisposeTimeBase(TimeBase timeBase) { Dispose(timeBase); }

// Nothing runs by the clock here: a frame is rendered for the time that comes with it.
void SetTimeBaseRate(TimeBase, Fixed) {}
void SetTimeBaseValue(TimeBase, TimeValue, TimeScale) {}

}  // namespace qz::movie::qt
