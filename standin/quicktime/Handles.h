// Handles, and the atom containers that live in them.
#pragma once

#include <cstring>
#include <string_view>

#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

Handle NewHandleWith(std::string_view bytes, const char* kind = "handle");
std::string_view BytesOf(Handle handle);
void Fill(Handle handle, std::string_view bytes);

template <typename Record>
std::string_view AsBytes(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

template <typename Record>
Record FromBytes(std::string_view bytes) {
    Record record;
    Require(bytes.size() >= sizeof record, Error::BadValue);
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

// The block of a live handle that starts at this address. The handle must be locked, or the block could have moved.
std::string_view LockedBlockAt(const char* address);

// Empty when the container has no such atom at its top level.
std::string_view AtomContents(std::string_view container, OSType type, int32_t id);

}  // namespace qz::movie::qt
