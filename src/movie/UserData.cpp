/*
 * Lets programs count, read, add and remove the user data items of a movie, by four-character type
 * and index. UserDataOf pairs the movie's own item list with a reference to the movie's object,
 * and Items::Of checks both before use. Values cross between host strings and QuickTime handles
 * through HandleWith and ReadInto. Changes are reported to the owner together with QuickTime's
 * result, so a failed one does not mark the movie.
 */
#include "movie/UserData.h"

namespace qz::movie {
namespace {

// The items belong to the movie, so the object keeps the movie alive.
struct UserDataFields {
    // Borrowed from the movie: GetMovieUserData returns the movie's own list, which must not be
    // disposed of here.
    qt::UserData userData;
    HostObject* owner;
};

static_assert(sizeof(UserDataFields) == 8);

UserDataFields& FieldsOf(HostObject* object) { return DataOf<UserDataFields>(object, UserDataClass()); }

struct Items {
    // The list lasts as long as its movie, so a usable owner is enough and no search is needed as
    // it is for a track.
    static std::optional<Items> Of(HostObject* object) {
        const UserDataFields& fields = FieldsOf(object);
        std::optional<EditableMovie> owner = EditableMovie::Of(fields.owner);
        if (!fields.userData || !owner) return std::nullopt;
        return Items{fields.userData, *owner};
    }

    qt::UserData userData;
    EditableMovie owner;
};

// Null unless the handle can hold all of the bytes.
qt::OwnedHandle HandleWith(const HostString* value) {
    std::string_view bytes = HostString::View(value);
    qt::OwnedHandle handle(qt::NewHandle(0));
    if (!handle) return nullptr;
    // Success is judged by reading the size back. An empty value passes with 0 bytes and gives a
    // valid, empty handle.
    qt::SetHandleSize(handle.get(), bytes.size());
    if (qt::GetHandleSize(handle.get()) != HostString::Length(value)) return nullptr;
    // The handle is dereferenced only after the resize, which may have moved its block.
    bytes.copy(*handle, bytes.size());
    return handle;
}

// The variable owns a reference to its string. It is left alone unless `read` succeeds.
bool ReadInto(HostString** variable, auto read) {
    // Reading goes into a handle of its own first, so a failure returns while the caller's string
    // is still whole.
    qt::OwnedHandle handle(qt::NewHandle(0));
    if (!handle || Failed(read(handle.get()))) return false;
    qt::Discard(*variable, host::Unlock());
    // Locked so that the block cannot move while the host builds a string from its address. The
    // handle is freed on return, so no unlock follows.
    qt::HLock(handle.get());
    *variable = host::ZOVABuildString(*handle, qt::GetHandleSize(handle.get()));
    return true;
}

// The count is for one type only, and the items of that type have indexes from 1 up to it.
int32_t Count(Items self, HostString* type) {
    return qt::CountUserDataType(self.userData, FourCharCodeFromString(type));
}

bool Get(Items self, HostString* type, int32_t index, HostString** value) {
    return ReadInto(value, [&](qt::Handle handle) {
        return qt::GetUserData(self.userData, handle, FourCharCodeFromString(type), index);
    });
}

// Text items are tagged with a region code, which QuickTime takes as 16 bits. One type and index
// can hold text for several regions.
bool GetText(Items self, HostString* type, int32_t index, HostString** value, int32_t region) {
    return ReadInto(value, [&](qt::Handle handle) {
        return qt::GetUserDataText(self.userData, handle, FourCharCodeFromString(type), index, int16_t(region));
    });
}

void Add(Items self, HostString* type, HostString* value) {
    qt::OwnedHandle handle = HandleWith(value);
    if (!handle) return;
    // AddUserData copies the bytes and puts them in a new item after the others of its type. The
    // handle can therefore be freed here.
    self.owner.MarkChangedUnlessFailed(qt::AddUserData(self.userData, handle.get(), FourCharCodeFromString(type)));
}

void SetText(Items self, HostString* type, int32_t index, HostString* value, int32_t region) {
    qt::OwnedHandle handle = HandleWith(value);
    if (!handle) return;
    self.owner.MarkChangedUnlessFailed(
        qt::AddUserDataText(self.userData, handle.get(), FourCharCodeFromString(type), index, int16_t(region)));
}

// Later items of the type move down by one: after removing 1 of 3, the old 2 and 3 are 1 and 2. To
// remove several, go from the highest index down.
void Remove(Items self, HostString* type, int32_t index) {
    self.owner.MarkChangedUnlessFailed(qt::RemoveUserData(self.userData, FourCharCodeFromString(type), index));
}

void Destroy(HostObject* object) { qt::Discard(FieldsOf(object).owner, host::Unlock()); }

}  // namespace

OwnedObject UserDataOf(EditableMovie movie) {
    OwnedObject object = NewInstance(UserDataClass());
    // The object's field takes over the retained reference, which Destroy gives back. Without an
    // object none is taken.
    if (object) FieldsOf(object.get()) = {qt::GetMovieUserData(movie.movie), host::Retain(movie.object).release()};
    return object;
}

HostClassDefinition& UserDataClass() {
    static HostMethodDefinition methods[] = {
        Method<Count>("UserDataCount(udType As String) As Integer"),
        Method<Get>("GetUserData(udType As String, index As Integer, ByRef value As String) As Boolean"),
        Method<Add>("AddUserData(udType As String, value As string)"),
        Method<Remove>("RemoveUserData(udType As String, index As Integer)"),
        Method<GetText>(
            "GetUserDataText(udType As String, index As Integer, ByRef value As String, region As Integer) As Boolean"),
        Method<SetText>("SetUserDataText(udType As String, index As Integer, value As string, region As Integer)"),
    };
    static HostClassDefinition definition{
        .name = "QTUserData",
        .dataSize = sizeof(UserDataFields),
        .destructor = Destroy,
        .methods = methods,
    };
    return definition;
}

}  // namespace qz::movie
