// Opening and closing components.

#include "standin/quicktime/Components.h"

namespace qz::movie::qt {

ComponentInstance OpenDefaultComponent(OSType type, OSType subtype) {
    if (type == kCompressionDialog && subtype == kImageDialog) return NewCompressionDialog();
    if (type == kGraphicsExporter && subtype == Code("BMP ")) return NewBitmapExporter();
    throw Error::NotFound;
}

// A pair of codes that is not known throws before the result is written.
OSErr OpenADefaultComponent(OSType type, OSType subtype, ComponentInstance* result) {
    *result = OpenDefaultComponent(type, subtype);
    return OSErr::None;
}

// Close runs while the instance still exists: a controller disposes of its view there, and a
// dialog checks that its sequence has ended.
OSErr CloseComponent(ComponentInstance instance) {
    instance->Close();
    Dispose(instance);
    return OSErr::None;
}

}  // namespace qz::movie::qt
