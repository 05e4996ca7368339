// The one graphics exporter, which writes 24-bit BMP files.

#include "standin/quicktime/Components.h"
#include "standin/quicktime/Files.h"
#include "standin/quicktime/Graphics.h"
#include "standin/quicktime/Handles.h"

namespace qz::movie::qt {
namespace {

// The export reads only the file and the input; the other settings are kept for their getters to
// hand back.
struct Exporter : InstanceRecord {
    int32_t targetSize = 0;
    CodecQ quality = kNormalQuality;
    OSType type = Code("BMPf");
    OSType creator = 0;
    FSSpec file = {};
    const ImageResource* input = nullptr;  // stays the caller's
};

#pragma pack(push, 2)
// Written to the file byte for byte, so the order and sizes of the fields are the format. Without
// the packing, fileSize would move from offset 2 to 4 and the header would grow to 56 bytes.
struct BitmapHeader {
    char signature[2] = {'B', 'M'};
    uint32_t fileSize = 0;
    uint32_t reserved = 0;
    uint32_t pixelOffset = sizeof(BitmapHeader);
    uint32_t infoSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t depth = kFullDepth;
    uint32_t unused[6] = {};
};
#pragma pack(pop)

static_assert(sizeof(BitmapHeader) == 54);

// The rows go from the bottom up, and each fills whole words.
Bytes EncodeBitmap(const Image& image) {
    // The length is a multiple of four after every row, so padding by the total length pads just
    // the row at hand: a row of 3 pixels takes 9 bytes and is filled up to 12.
    Bytes rows;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) rows += AsBytes(image.At(x, y)).substr(0, kColourSize);
        while (rows.size() % sizeof(uint32_t) != 0) rows += '\0';
    }
    // A 2 by 2 image has two rows of 8 bytes, so its file size is 54 + 16 = 70. The positive
    // height tells readers that the bottom row comes first.
    BitmapHeader header{.fileSize = sizeof header + rows.size(), .width = image.width, .height = image.height};
    return Bytes(AsBytes(header)) + rows;
}

// The type is deduced from the destination alone and the value converts to it, which lets the
// input setters pass a pointer to a picture or a world for an ImageResource pointer.
template <typename Value>
OSErr Assign(Value& destination, std::type_identity_t<Value> value) {
    destination = value;
    return OSErr::None;
}

}  // namespace

ComponentInstance NewBitmapExporter() { return Make<Exporter>("component"); }

int32_t ComponentFunctionImplemented(ComponentInstance instance, int16_t function) {
    // An instance of another kind gets the answer 0 here, where the other routines go through Use.
    return dynamic_cast<Exporter*>(instance) && function == kRequestSettingsFunction;
}

OSErr GraphicsExportGetDefaultFileNameExtension(ComponentInstance instance, OSType* result) {
    // Called for its check of the instance alone; the extension is the same for every exporter.
    Use<Exporter>(instance);
    // An OSType holds four characters, so a zero fills the place after the three letters.
    return Assign(*result, Code("bmp\0"));
}

OSErr GraphicsExportGetTargetDataSize(ComponentInstance instance, int32_t* result) {
    return Assign(*result, Use<Exporter>(instance).targetSize);
}

OSErr GraphicsExportSetTargetDataSize(ComponentInstance instance, int32_t size) {
    return Assign(Use<Exporter>(instance).targetSize, size);
}

OSErr GraphicsExportGetCompressionQuality(ComponentInstance instance, CodecQ* result) {
    return Assign(*result, Use<Exporter>(instance).quality);
}

OSErr GraphicsExportSetCompressionQuality(ComponentInstance instance, CodecQ quality) {
    return Assign(Use<Exporter>(instance).quality, quality);
}

OSErr GraphicsExportGetOutputFileTypeAndCreator(ComponentInstance instance, OSType* type, OSType* creator) {
    *type = Use<Exporter>(instance).type;
    return Assign(*creator, Use<Exporter>(instance).creator);
}

OSErr GraphicsExportSetOutputFileTypeAndCreator(ComponentInstance instance, OSType type, OSType creator) {
    Use<Exporter>(instance).type = type;
    return Assign(Use<Exporter>(instance).creator, creator);
}

OSErr GraphicsExportRequestSettings(ComponentInstance instance, Nil, Nil) {
    Use<Exporter>(instance);
    // No dialog opens. The answer set beforehand in the shared state is returned, and the
    // exporter's settings stay as they are.
    return State<standin::DialogAnswer>().status;
}

OSErr GraphicsExportSetOutputFile(ComponentInstance instance, const FSSpec* file) {
    // The file is copied, so the caller's FSSpec need not last. Nothing is written until the
    // export.
    return Assign(Use<Exporter>(instance).file, *file);
}

OSErr GraphicsExportSetInputPicture(ComponentInstance instance, PicHandle picture) {
    // A picture and a world share this one field, so the input set last is exported. Its pixels
    // are read at the export, and it must live until then.
    return Assign(Use<Exporter>(instance).input, &Use<PictureRecord>(picture));
}

OSErr GraphicsExportSetInputGWorld(ComponentInstance instance, GWorldPtr world) {
    return Assign(Use<Exporter>(instance).input, &Use<WorldRecord>(world));
}

OSErr GraphicsExportDoExport(ComponentInstance instance, Nil) {
    const Exporter& exporter = Use<Exporter>(instance);
    // The image is encoded in full before WriteFile opens, and so empties, the file.
    WriteFile(exporter.file, EncodeBitmap(Use<ImageResource>(exporter.input).image));
    return OSErr::None;
}

}  // namespace qz::movie::qt
