// Turns pictures into the samples of a video track, by the built-in settings or by those that the user has chosen.
#pragma once

#include "movie/Members.h"
#include "movie/quicktime/Routines.h"

namespace qz::movie {

// The handles belong to the compressor, and are good until its next call.
struct CompressedFrame {
    qt::Handle data = nullptr;
    int32_t size = 0;
    qt::Handle description = nullptr;
    int16_t sampleFlags = 0;
};

// It lies in a data block, so it starts as zeros and is closed by hand. What it needs is made for the first frame. A
// step that fails costs that frame, and is tried again for the next.
class FrameCompressor {
public:
    std::optional<CompressedFrame> Compress(HostObject* picture, const qt::Rect& frame);

    // Shows the standard dialog. False, and back to the built-in settings, unless the user accepts it.
    bool AskForSettings();

    // Keeps the settings. The next frame begins a new sequence, and so is a key frame.
    void TearDown();

    void Close();

private:
    bool MakeWorld(const qt::Rect& frame);
    bool BeginOwnSequence(qt::PixMapHandle pixels, const qt::Rect& frame);
    std::optional<CompressedFrame> CompressByDefaults(qt::PixMapHandle pixels, const qt::Rect& frame);
    std::optional<CompressedFrame> CompressByDialog(qt::PixMapHandle pixels, const qt::Rect& frame);

    qt::GWorldPtr drawingWorld_;

    // While the dialog's component is open, it does the compressing.
    qt::ComponentInstance dialog_;
    qt::Handle dialogDescription_;  // the component's own; null until its sequence is begun

    qt::ImageSequence ownSequence_;
    qt::Handle ownDescription_;
    qt::Handle ownData_;
};

}  // namespace qz::movie
