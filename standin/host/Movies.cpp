/*
 * Gives plug-ins the host's movies, players and folder items, whose handles and paths lie in data
 * blocks that DataOf finds by type. It also builds pictures over QuickTime images: each takes an
 * image and carries the callback that disposes of it when the picture dies. ProvideMovies must run
 * before a folder item is made, and NewPicture also needs the class Picture, which ProvidePictures
 * defines.
 */
#include "standin/host/Movies.h"

#include "core/Assertion.h"
#include "standin/host/Entries.h"
#include "standin/host/Host.h"
#include "standin/host/Pictures.h"

namespace qz::standin {
namespace {

using host::HostBoolean;
using host::HostPictureKind;

constexpr char kUnit[] = "host movie";

struct FolderItemData {
    CountedString path;
};

int32_t EnterMovies() { return 1; }

// The caller gets a reference to the item's string, as to every string that an entry gives back.
HostString* PathFromFolderItem(HostObject* item) {
    // DataOf has already reported a dead or foreign item. Nil passes without a report and gives a
    // null string.
    auto* data = DataOf<FolderItemData>(item);
    return data ? HandOver(data->path) : nullptr;
}

const char* GetCString(HostString* string) { return HostString::Text(string); }

// Nil is reported here, unlike in PathFromFolderItem: DataOf lets it pass in silence, and Verify
// then finds the null data.
qt::Movie GetMovie(HostObject* movie) {
    auto* data = DataOf<MovieData>(movie);
    return Verify(data, kUnit) ? data->movie : nullptr;
}

void SetMovie(HostObject* movie, qt::Movie attached) {
    auto* data = DataOf<MovieData>(movie);
    if (Verify(data, kUnit)) data->movie = attached;
}

qt::MovieController GetController(HostObject* player) {
    auto* data = DataOf<MoviePlayerData>(player);
    return Verify(data, kUnit) ? data->controller : nullptr;
}

Object PictureOwning(HostPictureKind kind, void* image) {
    QuickTime* quickTime = QuickTime::Loaded();
    Size size = quickTime->SizeOfImage(image);
    // The callback copies both pointers, as it runs long after this call has returned. The
    // QuickTime object must still exist when the picture dies.
    return NewPicture({kind, image, size.width, size.height}, [=] { quickTime->DisposeImage(image); });
}

// The picture takes the image over, or else has a copy of it.
template <HostPictureKind kKind>
HostObject* BuildPicture(void* image, HostBoolean takeOver) {
    // After a takeover the picture disposes of the caller's own image, so the caller must not.
    // Otherwise the pixels are read out and put into a new image, and the caller's stays its own.
    // Detach leaves the plug-in one reference to give back.
    if (host::IsTrue(takeOver)) return PictureOwning(kKind, image).Detach();
    return NewPicture(kKind, QuickTime::Loaded()->ReadImage(image)).Detach();
}

}  // namespace

Object NewFolderItem(std::string_view path) {
    Object item = Host::Current().New("FolderItem");
    item.Data<FolderItemData>().path = {path, UTF8Encoding};
    return item;
}

Object NewPicture(HostPictureKind kind, const Image& image) {
    return PictureOwning(kind, QuickTime::Loaded()->NewImage(kind, image));
}

Image ImageOf(const Object& picture) {
    return QuickTime::Loaded()->ReadImage(picture.Data<PictureData>().description.image);
}

void ProvideMovies(Host& host) {
    host.DefineClass<MovieData>("Movie");
    host.DefineClass<MoviePlayerData>("MoviePlayer");
    host.DefineClass<FolderItemData>("FolderItem");

    host.Provide("ZOVAenterMovies", EnterMovies);
    // Guarded is for the entries that make a string's ledger record or a picture, as these need
    // memory.
    host.Provide("ZOVApathFromFolderItem", Guarded<PathFromFolderItem>);
    host.Provide("StringGetCString", GetCString);
    host.Provide("getMovieMovie", GetMovie);
    host.Provide("ZOVASetMovieMovie", SetMovie);
    host.Provide("getMoviePlayerController", GetController);
    host.Provide("ZOVABuildPictureFromGWorld", Guarded<BuildPicture<HostPictureKind::GraphicsWorld>>);
    host.Provide("ZOVABuildPictureFromDIB", Guarded<BuildPicture<HostPictureKind::Bitmap>>);
}

}  // namespace qz::standin
