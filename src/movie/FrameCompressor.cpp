/*
 * Draws each picture into an offscreen world and compresses that world's pixels as the next frame
 * of a running sequence. An open dialog component does the compressing; without one, an image
 * compression sequence with the built-in settings does. World, buffers and sequence are made when
 * a frame first needs them and kept for those that follow, and a null member is one still to be
 * made. TearDown sets them back to null, and AskForSettings and Close both start with it.
 */
#include "movie/FrameCompressor.h"

#include "movie/Drawing.h"

namespace qz::movie {
namespace {

// The built-in settings: uncompressed, and every frame a key frame.
constexpr qt::SpatialSettings kDefaults{
    .codecType = qt::kRawCodec,
    .codec = nullptr,
    .depth = 16,
    .spatialQuality = qt::kNormalQuality,
};
constexpr qt::CodecQ kDefaultTemporalQuality = 0;
constexpr int32_t kDefaultKeyFrameRate = 16;

}  // namespace

std::optional<CompressedFrame> FrameCompressor::Compress(HostObject* picture, const qt::Rect& frame) {
    if (!drawingWorld_ && !MakeWorld(frame)) return std::nullopt;
    LockedPixels pixels(drawingWorld_);
    if (!pixels.PixMap()) return std::nullopt;

    DrawFrame(drawingWorld_, frame, picture);
    return dialog_ ? CompressByDialog(pixels.PixMap(), frame) : CompressByDefaults(pixels.PixMap(), frame);
}

bool FrameCompressor::AskForSettings() {
    // A running sequence was begun with the old settings, so it ends before they can change.
    TearDown();
    if (!dialog_) dialog_ = qt::OpenDefaultComponent(qt::kCompressionDialog, qt::kImageDialog);
    if (!dialog_) return false;

    qt::OSErr answer = qt::SCRequestSequenceSettings(dialog_);
    // Cancelling has a code of its own beside the negative errors. Either way the component is
    // closed, so settings accepted earlier are lost too.
    if (answer < qt::OSErr::None || answer == qt::OSErr::UserCancelled) qt::Discard(dialog_, qt::CloseComponent);
    return dialog_ != nullptr;
}

void FrameCompressor::Close() {
    // Ending the dialog's sequence needs its component, so this comes before the component is
    // closed.
    TearDown();
    qt::Discard(dialog_, qt::CloseComponent);
}

bool FrameCompressor::MakeWorld(const qt::Rect& frame) {
    qt::SpatialSettings chosen{};
    if (dialog_) qt::SCGetInfo(dialog_, qt::kSpatialSettings, &chosen);
    // Depth 0 means no dialog, no answer or no depth chosen, and gives 16; a chosen 32 stays 32.
    int16_t depth = chosen.depth != 0 ? chosen.depth : kDefaults.depth;

    for (int32_t flags : {0, qt::kUseTemporaryMemory}) {
        if (!Failed(qt::NewGWorld(&drawingWorld_, depth, &frame, nullptr, nullptr, flags))) return true;
    }
    drawingWorld_ = nullptr;
    return false;
}

bool FrameCompressor::BeginOwnSequence(qt::PixMapHandle pixels, const qt::Rect& frame) {
    int32_t maxSize = 0;
    qt::OSErr status = qt::GetMaxCompressionSize(pixels, &frame, kDefaults.depth, kDefaults.spatialQuality,
                                                 kDefaults.codecType, kDefaults.codec, &maxSize);
    if (Failed(status)) return false;
    // One buffer serves the whole sequence, so it has the largest size that a frame may compress
    // to. Handles left by a failed begin are used again.
    if (!ownData_) ownData_ = qt::NewHandle(maxSize);
    if (!ownDescription_) ownDescription_ = qt::NewHandle(sizeof(qt::ImageDescription));
    if (!ownData_ || !ownDescription_) return false;

    status =
        qt::CompressSequenceBegin(&ownSequence_, pixels, nullptr, &frame, nullptr, kDefaults.depth, kDefaults.codecType,
                                  kDefaults.codec, kDefaults.spatialQuality, kDefaultTemporalQuality,
                                  kDefaultKeyFrameRate, nullptr, qt::kUpdatePreviousImage, ownDescription_);
    if (Failed(status)) ownSequence_ = nullptr;
    return ownSequence_ != nullptr;
}

std::optional<CompressedFrame> FrameCompressor::CompressByDefaults(qt::PixMapHandle pixels, const qt::Rect& frame) {
    if (!ownSequence_ && !BeginOwnSequence(pixels, frame)) return std::nullopt;

    CompressedFrame result{.data = ownData_, .description = ownDescription_};
    // The compressor gets a bare pointer into the handle, and the Memory Manager may move an
    // unlocked block.
    qt::HLock(ownData_);
    qt::OSErr status = qt::CompressSequenceFrame(ownSequence_, pixels, &frame, qt::kUpdatePreviousImage, *ownData_,
                                                 &result.size, nullptr, nullptr);
    qt::HUnlock(ownData_);
    if (Failed(status)) return std::nullopt;
    return result;
}

std::optional<CompressedFrame> FrameCompressor::CompressByDialog(qt::PixMapHandle pixels, const qt::Rect& frame) {
    if (!dialogDescription_ && Failed(qt::SCCompressSequenceBegin(dialog_, pixels, &frame, &dialogDescription_))) {
        // Null keeps TearDown from ending a sequence that never began, and makes the next frame
        // try again.
        dialogDescription_ = nullptr;
        return std::nullopt;
    }

    // The flags tell a difference frame, which cannot be shown without those before it, from a key frame.
    CompressedFrame result{.description = dialogDescription_};
    qt::OSErr status =
        qt::SCCompressSequenceFrame(dialog_, pixels, &frame, &result.data, &result.size, &result.sampleFlags);
    if (Failed(status)) return std::nullopt;
    return result;
}

void FrameCompressor::TearDown() {
    if (dialogDescription_) qt::SCCompressSequenceEnd(dialog_);
    dialogDescription_ = nullptr;

    // The sequence ends before the description and buffer that it was using are freed.
    qt::Discard(ownSequence_, qt::CDSequenceEnd);
    qt::Discard(ownDescription_, qt::DisposeHandle);
    qt::Discard(ownData_, qt::DisposeHandle);
    qt::Discard(drawingWorld_, qt::DisposeGWorld);
}

}  // namespace qz::movie
