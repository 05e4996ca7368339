// The start of qzqt500. It registers everything whether or not QuickTime is there, so that programs still compile.

#include "movie/MoviePlugin.h"

#include "movie/Audio3D.h"
#include "movie/EditableMovie.h"
#include "movie/Effect.h"
#include "movie/EffectSequence.h"
#include "movie/GraphicsExporter.h"
#include "movie/MovieFiles.h"
#include "movie/MoviePlayer.h"
#include "movie/SoundTrack.h"
#include "movie/Track.h"
#include "movie/UserData.h"
#include "movie/VideoTrack.h"

namespace qz::movie {
namespace {

// The major version is in the top byte and the minor one in the next four bits, so plain
// comparison puts versions in order: 0x02508000 passes for 2.1 but not for 3.0.
constexpr int32_t kVersion21 = 0x02100000;
constexpr int32_t kVersion30 = 0x03000000;

// Stays 0 when QuickTime does not answer, and then both tests below are false.
constinit int32_t quickTimeVersion = 0;

// A superclass comes before its subclasses, and a class before those whose members name it.
constexpr HostClassDefinition& (*kClasses[])() = {
    Audio3DClass,    EffectClass,           EffectSequenceClass, UserDataClass,      TrackClass,
    VideoTrackClass, GraphicsExporterClass, SoundTrackClass,     EditableMovieClass,
};

void RegisterMoviePlugin() {
    // Static, because the host is handed the addresses of these entries.
    static HostMethodDefinition functions[] = {
        {GetQTGraphicsExporter, "GetQTGraphicsExporter(format as string) As QTGraphicsExporter"},
        {GetQTSMPTEEffect, "GetQTSMPTEEffect(Id as integer) As QTEffect"},
        {GetQTCrossFadeEffect, "GetQTCrossFadeEffect() As QTEffect"},
    };

    host::ZOVAenterMovies();
    // A local takes the answer, so a failed call cannot disturb the stored 0.
    int32_t version = 0;
    if (!Failed(qt::Gestalt(qt::kGestaltVersion, &version))) quickTimeVersion = version;

    // Classes go first: the declarations of the functions registered last name QTGraphicsExporter
    // and QTEffect.
    for (auto definition : kClasses) host::PluginRegisterClass(&definition());
    host::PluginRegisterClassExtension(&MoviePlayerExtension());
    host::PluginRegisterClassExtension(&FolderItemExtension());
    for (HostMethodDefinition& function : functions) host::PluginRegisterMethod(&function);
}

}  // namespace

bool QuickTimeAtLeast21() { return quickTimeVersion >= kVersion21; }
bool QuickTimeAtLeast30() { return quickTimeVersion >= kVersion30; }

}  // namespace qz::movie

void ZOVAPluginMain(qz::host::HostResolver resolver) {
    qz::host::StartPlugin(resolver, qz::movie::RegisterMoviePlugin);
}
