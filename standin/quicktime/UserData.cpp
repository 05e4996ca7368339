// A movie's user data: items that are numbered within their type. The items of each type are counted once, and then
// as they change, so that adding one costs the same however many came before.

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
        ++State<standin::SearchFacts>().itemsVisited;
        if (item->type == type && !item->isTranslation && --index == 0) {
            return {item, std::ranges::find(item + 1, items.end(), false, &UserDataItem::isTranslation)};
        }
    }
    throw Error::NotFound;
}

int32_t ItemCount(UserData data, OSType type) {
    auto found = data->counts.find(type);
    return found == data->counts.end() ? 0 : found->second;
}

// A type's items are counted in 16 bits, and no item is added past that count. The count goes up only once the item
// is in.
void AddItem(UserData data, UserDataItem item) {
    int32_t& count = data->counts[item.type];
    Require(count < INT16_MAX, Error::BadValue);
    data->movie->items.push_back(std::move(item));
    ++count;
}

}  // namespace

UserData NewUserData(Movie movie) {
    UserData data = Make<UserDataRecord>("user data");
    data->movie = movie;
    for (const UserDataItem& item : movie->items) {
        if (!item.isTranslation) ++data->counts[item.type];
    }
    return data;
}

UserData GetMovieUserData(Movie movie) { return movie->userData; }

// An older release saved more items of a type than 16 bits count, and their count is held at the largest.
int16_t CountUserDataType(UserData data, OSType type) { return std::min<int32_t>(ItemCount(data, type), INT16_MAX); }

OSErr GetUserData(UserData data, Handle result, OSType type, int32_t index) {
    Fill(result, ItemAt(data, type, index).front().bytes);
    return OSErr::None;
}

OSErr AddUserData(UserData data, Handle bytes, OSType type) {
    AddItem(data, {type, Bytes(BytesOf(bytes))});
    return OSErr::None;
}

OSErr RemoveUserData(UserData data, OSType type, int32_t index) {
    auto item = ItemAt(data, type, index);
    data->movie->items.erase(item.begin(), item.end());
    --data->counts[type];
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
        AddItem(data, added);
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
