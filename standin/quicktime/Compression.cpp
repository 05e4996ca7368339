// The two codecs, and the standard dialog's component, which drives one of them.
//
// Both store the pixels in order, in two bytes each at depth 16 and otherwise in three. A difference frame holds the
// exclusive-or of its pixels and those of the frame before, so decoding it on its own gives the wrong picture.

#include <utility>

#include "standin/quicktime/Components.h"
#include "standin/quicktime/Handles.h"
#include "standin/quicktime/Sequences.h"

namespace qz::movie::qt {
namespace {

size_t PixelSize(int16_t depth) { return depth == kPackedDepth ? sizeof(uint16_t) : kColourSize; }

// The product is taken in 64 bits so that it can be compared with the limit before it is narrowed:
// 30000 by 30000 pixels of three bytes make 2,700,000,000, which is refused.
int32_t FrameSize(const Rect& bounds, int16_t depth) {
    int64_t size = int64_t{bounds.right - bounds.left} * (bounds.bottom - bounds.top) * PixelSize(depth);
    Require(size <= INT32_MAX, Error::OutOfMemory);
    return size;
}

struct Compressor : SequenceRecord {
    // With a key frame rate of 3, frames 0, 3 and 6 are key frames. Begin refuses a rate below 1,
    // so the remainder never divides by zero.
    bool NextIsKeyFrame() const { return codecType == kRawCodec || frameNumber % keyFrameRate == 0; }

    Bytes Compress(PixMapHandle pixMap) {
        const Image& image = pixMap->Pixels();
        Bytes data;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            uint32_t packed = Pack(image.pixels[i], depth);
            if (!NextIsKeyFrame()) packed ^= Pack(previous.pixels[i], depth);
            // On a little-endian machine these are the low bytes of the packed word, which Decode
            // copies back into a zeroed one.
            data += AsBytes(packed).substr(0, PixelSize(depth));
        }
        // Kept for key frames too, since the next frame may be a difference from this one. Both
        // this and the frame number change only after the loop, which still needs the old values.
        previous = image;
        ++frameNumber;
        return data;
    }

    OSType codecType = 0;
    int16_t depth = 0;
    int32_t keyFrameRate = 1;
    int32_t frameNumber = 0;
    Image previous;
};

// Starts a sequence for either way in, the plain calls or the dialog. The settings and bounds are
// checked before anything is made, and the bounds must cover the whole picture. The description
// gets a data size of 0, as no frame exists yet.
Compressor* Begin(PixMapHandle pixMap, const Rect& bounds, const standin::DialogAnswer& settings, Handle description) {
    Require(settings.codecType == kRawCodec || settings.codecType == standin::kDifferenceCodec, Error::NotFound);
    Require(bounds == BoundsOf(pixMap->Pixels()) && settings.keyFrameRate > 0, Error::BadValue);

    Compressor* compressor = Make<Compressor>("sequence");
    compressor->codecType = settings.codecType;
    // A depth of 0 asks for the depth of the picture's own world.
    compressor->depth = settings.depth != 0 ? settings.depth : pixMap->world->depth;
    compressor->keyFrameRate = settings.keyFrameRate;
    Fill(description, AsBytes(DescribeImage(settings.codecType, bounds, compressor->depth, 0)));
    return compressor;
}

// The handles that it gives out are its own, and go when its sequence ends.
struct Dialog : InstanceRecord {
    // Releases nothing, but insists that no sequence is running. SCCompressSequenceBegin calls it
    // as well, so that a second sequence cannot replace the first.
    void Close() override { Expect(!compressor, "a dialog whose sequence has not been ended"); }

    standin::DialogAnswer settings;
    // Set only between the beginning and the end of a sequence; the two handles below are valid
    // for just that time.
    Compressor* compressor = nullptr;
    Handle description = nullptr;
    Handle data = nullptr;
};

Dialog& CompressingDialog(ComponentInstance instance) {
    Dialog& dialog = Use<Dialog>(instance);
    Expect(dialog.compressor, "a dialog whose sequence has not been begun");
    return dialog;
}

}  // namespace

ImageDescription DescribeImage(OSType codecType, const Rect& bounds, int16_t depth, int32_t dataSize) {
    ImageDescription description{};
    description.size = sizeof description;
    description.codecType = codecType;
    description.width = bounds.right - bounds.left;
    description.height = bounds.bottom - bounds.top;
    description.depth = depth;
    description.dataSize = dataSize;
    return description;
}

// An empty previous picture means that the data stands on its own. Otherwise the exclusive-or is
// undone by repeating it: 0x3C after 0x0F is stored as 0x33, and 0x33 ^ 0x0F is 0x3C again.
Image Decode(std::string_view descriptionBytes, std::string_view data, const Image& previous) {
    auto description = FromBytes<ImageDescription>(descriptionBytes);
    Image image = NewImageOfSize(description.width, description.height, 0);
    size_t pixelSize = PixelSize(description.depth);
    Require(data.size() == image.pixels.size() * pixelSize, Error::BadValue);
    Require(previous.pixels.empty() || previous.pixels.size() == image.pixels.size(), Error::BadValue);

    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // Zeroed for each pixel because the copy may fill just two or three of its four bytes.
        uint32_t packed = 0;
        std::memcpy(&packed, &data[i * pixelSize], pixelSize);
        if (!previous.pixels.empty()) packed ^= Pack(previous.pixels[i], description.depth);
        image.pixels[i] = Unpack(packed, description.depth);
    }
    return image;
}

// Neither codec makes a frame smaller or larger than its plain pixels, so the maximum is the exact
// size, whatever the codec or quality.
OSErr GetMaxCompressionSize(PixMapHandle, const Rect* bounds, int16_t depth, CodecQ, OSType, Component, int32_t* size) {
    *size = FrameSize(*bounds, depth);
    return OSErr::None;
}

OSErr CompressSequenceBegin(ImageSequence* result, PixMapHandle pixMap, Nil, const Rect* bounds, Nil, int16_t depth,
                            OSType codecType, Component, CodecQ, CodecQ, int32_t keyFrameRate, Nil, int16_t,
                            Handle description) {
    *result = Begin(pixMap, *bounds, {OSErr::None, codecType, depth, keyFrameRate}, description);
    return OSErr::None;
}

OSErr CompressSequenceFrame(ImageSequence sequence, PixMapHandle pixMap, const Rect*, int16_t, char* data,
                            int32_t* size, Nil, Nil) {
    // The frame is made in a buffer of its own, so its size can be compared with the caller's
    // locked block before a byte is written there.
    Bytes frame = Use<Compressor>(sequence).Compress(pixMap);
    Expect(frame.size() <= LockedBlockAt(data).size(), "a buffer that is too small");
    *size = frame.copy(data, frame.size());
    return OSErr::None;
}

OSErr CDSequenceEnd(ImageSequence sequence) {
    Dispose(sequence);
    return OSErr::None;
}

ComponentInstance NewCompressionDialog() { return Make<Dialog>("component"); }

OSErr SCRequestSequenceSettings(ComponentInstance instance) {
    const auto& answer = State<standin::DialogAnswer>();
    // A failed answer leaves the settings of an earlier request in place.
    if (!Failed(answer.status)) Use<Dialog>(instance).settings = answer;
    return answer.status;
}

OSErr SCGetInfo(ComponentInstance instance, OSType which, void* result) {
    Require(which == kSpatialSettings, Error::NotFound);
    const standin::DialogAnswer& settings = Use<Dialog>(instance).settings;
    *static_cast<SpatialSettings*>(result) = {settings.codecType, nullptr, settings.depth, kNormalQuality};
    return OSErr::None;
}

OSErr SCCompressSequenceBegin(ComponentInstance instance, PixMapHandle pixMap, const Rect* bounds,
                              Handle* description) {
    Dialog& dialog = Use<Dialog>(instance);
    dialog.Close();
    Handle made = NewHandle(0);
    // The description's handle exists before the sequence does. If Begin refuses, it is disposed
    // of here, and the dialog still counts as not begun because its compressor was never assigned.
    try {
        dialog.compressor = Begin(pixMap, *bounds, dialog.settings, made);
    } catch (Error) {
        DisposeHandle(made);
        throw;
    }
    *description = dialog.description = made;
    dialog.data = NewHandle(0);
    return OSErr::None;
}

OSErr SCCompressSequenceFrame(ComponentInstance instance, PixMapHandle pixMap, const Rect*, Handle* data, int32_t* size,
                              int16_t* notSync) {
    // Whether this is a key frame must be asked before Compress, which moves on to the next frame
    // number. The same data handle is filled again for each frame, so the caller has to use one
    // frame before asking for another.
    Dialog& dialog = CompressingDialog(instance);
    *notSync = dialog.compressor->NextIsKeyFrame() ? 0 : kSampleNotSync;
    Fill(dialog.data, dialog.compressor->Compress(pixMap));
    *data = dialog.data;
    *size = GetHandleSize(dialog.data);
    return OSErr::None;
}

OSErr SCCompressSequenceEnd(ComponentInstance instance) {
    Dialog& dialog = CompressingDialog(instance);
    DisposeHandle(dialog.description);
    DisposeHandle(dialog.data);
    // Clearing the pointer lets the dialog be closed or begin another sequence.
    return CDSequenceEnd(std::exchange(dialog.compressor, nullptr));
}

}  // namespace qz::movie::qt
