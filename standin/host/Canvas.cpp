#include "standin/host/Canvas.h"

namespace qz::standin {

Canvas::Canvas()
    : bitmap_(NewBlankBitmap()),
      context_(platform::CreateMemoryContext(nullptr)),
      initialBitmap_(platform::SelectBitmap(context_, bitmap_)) {}

Canvas::~Canvas() {
    platform::SelectBitmap(context_, initialBitmap_);
    platform::DeleteMemoryContext(context_);
    platform::DeleteBitmap(bitmap_);
}

}  // namespace qz::standin
