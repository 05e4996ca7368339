/*
 * Lets host code export pictures through a QuickTime graphics export component that the instance
 * keeps open. GetQTGraphicsExporter opens the component for a format and hands it to a new
 * instance, whose destructor closes it. The settable properties keep no values here: they read and
 * write the component's own settings, which are in force when SavePicture exports. SavePicture
 * gives the component the output file, then the picture, and only then starts the export.
 */
#include "movie/GraphicsExporter.h"

#include "movie/Conversions.h"
#include "movie/Drawing.h"

namespace qz::movie {
namespace {

// The instance data, and an instance that has a component.
struct Exporter {
    static Exporter& In(HostObject* object) { return DataOf<Exporter>(object, GraphicsExporterClass()); }

    // An instance made with New has a null component, so its members are not run. A copy is enough
    // for them, as what they change is in the component.
    static std::optional<Exporter> Of(HostObject* object) {
        if (!In(object).component) return std::nullopt;
        return In(object);
    }

    qt::ComponentInstance component;
};

// The block is one 32-bit handle; a build with wider pointers stops here.
static_assert(sizeof(Exporter) == 4);

bool HasSettingsDialog(Exporter self) {
    return qt::ComponentFunctionImplemented(self.component, qt::kRequestSettingsFunction) != 0;
}

bool RequestSettings(Exporter self) {
    return !Failed(qt::GraphicsExportRequestSettings(self.component, nullptr, nullptr));
}

OwnedString SettingsDescription(Exporter) { return nullptr; }

OwnedString DefaultExtension(Exporter self) {
    qt::OSType code = 0;
    if (Failed(qt::GraphicsExportGetDefaultFileNameExtension(self.component, &code))) return nullptr;
    return StringFromTerminatedCode(code);
}

// An error also reads as 0, so the caller cannot tell it from a size of 0.
int32_t TargetDataSize(Exporter self) {
    int32_t size = 0;
    return Failed(qt::GraphicsExportGetTargetDataSize(self.component, &size)) ? 0 : size;
}

void SetTargetDataSize(Exporter self, int32_t size) { qt::GraphicsExportSetTargetDataSize(self.component, size); }

int32_t Quality(Exporter self) {
    qt::CodecQ quality = 0;
    return Failed(qt::GraphicsExportGetCompressionQuality(self.component, &quality)) ? 0 : quality;
}

void SetQuality(Exporter self, int32_t quality) { qt::GraphicsExportSetCompressionQuality(self.component, quality); }

struct FileCodes {
    qt::OSType type = 0;
    qt::OSType creator = 0;
};

// QuickTime reads and sets the two codes together, so the accessors for either one go through the
// pair.
std::optional<FileCodes> FileCodesOf(Exporter self) {
    FileCodes codes;
    qt::OSErr status = qt::GraphicsExportGetOutputFileTypeAndCreator(self.component, &codes.type, &codes.creator);
    if (Failed(status)) return std::nullopt;
    return codes;
}

template <auto kField>
OwnedString FileCode(Exporter self) {
    std::optional<FileCodes> codes = FileCodesOf(self);
    return codes ? StringFromFourCharCode(*codes.*kField) : nullptr;
}

template <auto kField>
void SetFileCode(Exporter self, HostString* text) {
    // The other code has to go back unchanged: with type "JPEG" and creator "abcd", setting the
    // creator to "wxyz" sends "JPEG" and "wxyz". If the pair cannot be read, nothing is set, as
    // the other code would go out as 0.
    std::optional<FileCodes> codes = FileCodesOf(self);
    if (!codes) return;
    *codes.*kField = FourCharCodeFromString(text);
    qt::GraphicsExportSetOutputFileTypeAndCreator(self.component, codes->type, codes->creator);
}

bool SetInput(Exporter self, LockedPicture& picture) {
    // A picture with a world goes in as pixels, and the QuickDraw form is tried only when there is
    // no world.
    if (picture.World()) return !Failed(qt::GraphicsExportSetInputGWorld(self.component, picture.World()));
    qt::PicHandle drawing = picture.AsQuickDrawPicture();
    return drawing && !Failed(qt::GraphicsExportSetInputPicture(self.component, drawing));
}

// The component remembers its last input, so it must not export unless it has taken this one.
bool SavePicture(Exporter self, HostObject* location, HostObject* image) {
    std::optional<qt::FSSpec> spec = FileSpecOf(location);
    if (!image || !spec || Failed(qt::GraphicsExportSetOutputFile(self.component, &*spec))) return false;
    // This lives to the end of the function, so the picture is still held while the component
    // reads it during the export.
    LockedPicture picture(image);
    return SetInput(self, picture) && !Failed(qt::GraphicsExportDoExport(self.component, nullptr));
}

// Works on the data block itself, since Of would give only a copy.
void Destroy(HostObject* object) { qt::Discard(Exporter::In(object).component, qt::CloseComponent); }

}  // namespace

HostObject* GetQTGraphicsExporter(HostString* format) {
    qt::ComponentInstance component = nullptr;
    if (Failed(qt::OpenADefaultComponent(qt::kGraphicsExporter, FourCharCodeFromString(format), &component))) {
        return nullptr;
    }
    OwnedObject object = NewInstance(GraphicsExporterClass());
    if (!object) {
        // No instance owns the component yet, so Destroy would not close it.
        qt::CloseComponent(component);
        return nullptr;
    }
    Exporter::In(object.get()).component = component;
    return object.release();
}

HostClassDefinition& GraphicsExporterClass() {
    // The class record points to these tables, so they are static like the record itself.
    static HostPropertyDefinition properties[] = {
        Property<HasSettingsDialog>("HasSettingsDialog", "Boolean"),
        Property<DefaultExtension>("DefaultExtension", "String"),
        Property<SettingsDescription>("SettingsDescription", "String"),
        Property<TargetDataSize, SetTargetDataSize>("DesiredTargetDataSize", "Integer"),
        Property<Quality, SetQuality>("CompressionQuality", "Integer"),
        Property<FileCode<&FileCodes::type>, SetFileCode<&FileCodes::type>>("OutputFileType", "String"),
        Property<FileCode<&FileCodes::creator>, SetFileCode<&FileCodes::creator>>("OutputFileCreator", "String"),
    };
    static HostMethodDefinition methods[] = {
        Method<RequestSettings>("RequestSettings As Boolean"),
        Method<SavePicture>("SavePicture(location As FolderItem, image As Picture) As Boolean"),
    };
    static HostClassDefinition definition{
        .name = "QTGraphicsExporter",
        .dataSize = sizeof(Exporter),
        .destructor = Destroy,
        .properties = properties,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
