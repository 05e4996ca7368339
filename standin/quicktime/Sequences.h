// What compression and effects share, and the way back from a sample to its pixels.
#pragma once

#include "standin/quicktime/Graphics.h"

namespace qz::movie::qt {

// A compression sequence, or an effect's decompression sequence.
struct SequenceRecord : Resource {};

ImageDescription DescribeImage(OSType codecType, const Rect& bounds, int16_t depth, int32_t dataSize);

// `previous` is empty for a key frame.
Image Decode(std::string_view description, std::string_view data, const Image& previous);

}  // namespace qz::movie::qt
