// A movie's user data: items that are numbered within their type.

#include <algorithm>

#include "standin/quicktime/Handles.h"
#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {
namespace {

using Items = std::vector<UserDataItem>;

// An item with its translations.
std::ranges::subrange<Items::iterator> ItemAt(UserData data, OSType type, int32_t index) {
    Require(index >= 1, Error::NotFound);
    Items& items = data->movie->items;
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (item->type == type && !item->isTranslation && --index == 0) {
            return {item, std::ranges::find(item + 1, items.end(), false, &UserDataItem::isTranslation)};
        }
    }
    throw Error::NotFound;
}

int32_t ItemCount(UserData data, OSType type) {
    return std::ranges::count_if(data->movie->items,
                                 [type](const UserDataItem& item) { return item.type == type && !item.isTranslation; });
}

// A type's items are counted in 16 bits, and no item is added past that count.
void RequireRoomForItem(UserData data, OSType type) { Require(ItemCount(data, type) < INT16_MAX, Error::BadValue); }

}  // namespace

UserData GetMovieUserData(Movie movie) { return movie->userData; }

// An older release saved more items of a type than 16 bits count, and their count is held at the largest.
int16_t CountUserDataType(UserData data, OSType type) { return std::min<int32_t>(ItemCount(data, type), INT16_MAX); }

OSErr GetUserData(UserData data, Handle result, OSType type, int32_t index) {
    Fill(result, ItemAt(data, type, index).front().bytes);
    return OSErr::None;
}

OSErr AddUserData(UserData data, Handle bytes, OSType type) {
    RequireRoomForItem(data, type);
    data->movie->items.push_back({type, Bytes(BytesOf(bytes))});
    return OSErr::None;
}

OSErr RemoveUserData(UserData data, OSType type, int32_t index) {
    auto item = ItemAt(data, type, index);
    data->movie->items.erase(item.begin(), item.end());
    return OSErr::None;
}

OSErr GetUserDataText(UserData data, Handle result, OSType type, int32_t index, int16_t region) {
    auto item = ItemAt(data, type, index);
    auto text = std::ranges::find(item, region, &UserDataItem::region);
    Require(text != item.end(), Error::NotFound);
    Fill(result, text->bytes);
    return OSErr::None;
}

// The index after the last makes a new item.
OSErr AddUserDataText(UserData data, Handle text, OSType type, int32_t index, int16_t region) {
    UserDataItem added{type, Bytes(BytesOf(text)), region};
    if (index == ItemCount(data, type) + 1) {
        RequireRoomForItem(data, type);
        data->movie->items.push_back(added);
        return OSErr::None;
    }

    auto item = ItemAt(data, type, index);
    if (auto old = std::ranges::find(item, region, &UserDataItem::region); old != item.end()) {
        old->bytes = added.bytes;
    } else {
        added.isTranslation = true;
        data->movie->items.insert(item.end(), added);
    }
    return OSErr::None;
}

}  // namespace qz::movie::qt
