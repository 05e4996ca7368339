/*
 * Creates, opens, saves, flattens and closes movie files for the host. CreateMovie and
 * OpenEditableMovie fill an EditableMovieData and pass it to NewEditableMovie, which puts the
 * movie, its file and the flags into an instance. CommitChanges and CloseMovie rewind the movie
 * before Save writes it, and isNewFile tells Save whether the file has a movie yet. Flatten stands
 * apart: it writes a copy to a destination file and leaves the flags alone.
 */
#include "movie/MovieFiles.h"

namespace qz::movie {
namespace {

// A file already at the path is deleted, and the new one gets no resource file.
constexpr uint32_t kReplaceFile = qt::kDeleteCurrentFile | qt::kNoResourceFile;

void Release(EditableMovieData& data) {
    // The edit states belong to the movie, so they go before it, and the file is closed last.
    qt::Discard(data.undoState, qt::DisposeMovieEditState);
    qt::Discard(data.redoState, qt::DisposeMovieEditState);
    qt::Discard(data.movie, qt::DisposeMovie);
    if (data.fileRefNum != 0) qt::CloseMovieFile(data.fileRefNum);
}

// The new instance takes over the movie and its file. If there can be none, they are released.
OwnedObject NewEditableMovie(EditableMovieData data) {
    OwnedObject object(host::PluginNewInstance("editableMovie"));
    if (!object) {
        Release(data);
        return nullptr;
    }
    data.saveOnClose = true;
    DataOf<EditableMovieData>(object.get(), EditableMovieClass()) = data;
    host::ZOVASetMovieMovie(object.get(), data.movie);
    return object;
}

std::optional<qt::FSSpec> MovieFileSpecOf(HostObject* folderItem) {
    return host::ZOVAenterMovies() ? FileSpecOf(folderItem) : std::nullopt;
}

OwnedObject CreateMovie(HostObject* folderItem) {
    std::optional<qt::FSSpec> spec = MovieFileSpecOf(folderItem);
    if (!spec) return nullptr;

    EditableMovieData data{};
    qt::OSErr status = qt::CreateMovieFile(&*spec, qt::kMovieFileCreator, qt::kSystemScript,
                                           kReplaceFile | qt::kNewMovieActive, &data.fileRefNum, &data.movie);
    if (Failed(status)) return nullptr;
    // The flags make CloseMovie store the movie even if it is never edited, as the file holds none
    // yet.
    data.changed = true;
    data.isNewFile = true;
    return NewEditableMovie(data);
}

OwnedObject OpenEditableMovie(HostObject* folderItem) {
    std::optional<qt::FSSpec> spec = MovieFileSpecOf(folderItem);
    EditableMovieData data{};
    if (!spec || Failed(qt::OpenMovieFile(&*spec, &data.fileRefNum, qt::kReadWritePermission))) return nullptr;

    qt::OSErr status =
        qt::NewMovieFromFile(&data.movie, data.fileRefNum, &data.resourceId, nullptr, qt::kNewMovieActive, nullptr);
    if (!Failed(status)) return NewEditableMovie(data);
    // No instance was made to own the file, so it is closed here; after a successful load
    // NewEditableMovie sees to that.
    if (data.fileRefNum != 0) qt::CloseMovieFile(data.fileRefNum);
    return nullptr;
}

// The file keeps the time, the selection and the box. The next to open it should find the movie at its start and in
// its natural size, which is the result.
qt::Rect Rewind(qt::Movie movie) {
    qt::SetMovieSelection(movie, 0, 0);
    SetTime(movie, 0);
    qt::Rect natural{};
    qt::GetMovieNaturalBoundsRect(movie, &natural);
    qt::SetMovieBox(movie, &natural);
    return natural;
}

qt::OSErr Save(const EditableMovieData& data) {
    int16_t id = qt::kDataForkResourceId;
    // A new file gets its first movie resource; later saves replace the one that is there.
    return data.isNewFile ? qt::AddMovieResource(data.movie, data.fileRefNum, &id, nullptr)
                          : qt::UpdateMovieResource(data.movie, data.fileRefNum, id, nullptr);
}

}  // namespace

host::HostClassExtensionDefinition& FolderItemExtension() {
    static HostMethodDefinition methods[] = {
        Method<CreateMovie>("CreateMovie() As EditableMovie"),
        Method<OpenEditableMovie>("OpenEditableMovie() As EditableMovie"),
    };
    static host::HostClassExtensionDefinition definition{.name = "FolderItem", .methods = methods};
    return definition;
}

bool CommitChanges(EditableMovie self) {
    qt::Rect box{};
    // Read before Rewind sets the box to the natural size: a 320 by 240 movie shown at 640 by 480
    // is saved at 320 by 240, then shown at 640 by 480 again.
    qt::GetMovieBox(self.movie, &box);
    qt::Rect natural = Rewind(self.movie);
    if (Failed(Save(self.data))) return false;

    // Rewind has set the movie's own selection and time to 0, so both come back from the
    // instance's data.
    qt::SetMovieSelection(self.movie, self.data.selectionStart, self.data.selectionDuration);
    SetTime(self.movie, self.data.cachedTime);
    if (box != natural) qt::SetMovieBox(self.movie, &box);
    // Cleared only after a successful save, so after a failed one the next save still knows what
    // to write and how.
    self.data.changed = false;
    self.data.isNewFile = false;
    return true;
}

void Flatten(HostObject* self, HostObject* destination, bool /*resourceFork*/, bool fastStart, bool showProgress) {
    qt::Movie movie = host::getMovieMovie(self);
    std::optional<qt::FSSpec> spec = movie ? FileSpecOf(destination) : std::nullopt;
    if (!spec) return;

    if (showProgress) ShowProgress(movie);
    // With the movie's description ahead of its media data, playback can start before the whole
    // file has arrived.
    int32_t flags = qt::kFlattenIntoDataFork | (fastStart ? qt::kFlattenMovieBeforeData : 0);
    qt::Movie copy = qt::FlattenMovieData(movie, flags, &*spec, qt::kMovieFileCreator, qt::kSystemScript, kReplaceFile);
    // The call returns a movie for the new file, and only the file is wanted.
    if (copy) qt::DisposeMovie(copy);
}

void CloseMovie(HostObject* object) {
    std::optional<EditableMovie> self = EditableMovie::Of(object);
    if (!self) return;
    if (self->data.saveOnClose) {
        Rewind(self->movie);
        if (self->data.isNewFile || self->data.changed) Save(self->data);
    }
    // Comes after Save, which needs both the movie and its open file.
    Release(self->data);
}

}  // namespace qz::movie
