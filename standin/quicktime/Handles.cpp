/*
 * Relocatable blocks of bytes, each reached through a handle that points to the block's master
 * pointer and serves as its key in the registry. Contents are replaced through Assign, which
 * allocates anew and updates the master pointer, so a handle stays valid while the bytes move.
 * Locked blocks are also indexed by address, and that index has to change in step with both the
 * lock and the address.
 */
#include "standin/quicktime/Handles.h"

#include <algorithm>
#include <unordered_map>

namespace qz::movie::qt {
namespace {

constexpr char kUnwritten = '\xCD';

struct Block;

// The locked blocks by the address of their bytes, so that the block of an address is found without looking at every
// block ever made. Empty blocks all have the null address.
using LockedBlocks = std::unordered_multimap<const char*, Block*>;

// Every change of size moves the block, so the sanitizers catch a pointer that was kept.
struct Block : Resource {
    size_t BytesHeld() const override { return bytes.size(); }

    void Assign(std::string_view contents) {
        bool wasLocked = locked;
        // The index is keyed by the old address, so the entry goes before the address changes, and
        // Lock enters the new one.
        Unlock();
        bytes = std::vector<char>(contents.begin(), contents.end());
        master = bytes.data();
        if (wasLocked) Lock();
    }

    void Lock() {
        if (!locked) State<LockedBlocks>().emplace(master, this);
        locked = true;
    }

    void Unlock() {
        if (!locked) return;
        // Locked empty blocks share one key, so the entry is picked by its block and not by
        // address alone.
        auto [first, last] = State<LockedBlocks>().equal_range(master);
        State<LockedBlocks>().erase(
            std::find_if(first, last, [this](const auto& entry) { return entry.second == this; }));
        locked = false;
    }

    char* master = nullptr;
    std::vector<char> bytes;
    bool locked = false;
};

}  // namespace

Handle NewHandleWith(std::string_view bytes, const char* kind) {
    auto block = std::make_unique<Block>();
    block->Assign(bytes);
    // The handle is the address of the master member, so it reads the current address after each
    // move.
    Handle handle = &block->master;
    State<Registry>().Add(handle, kind, std::move(block));
    return handle;
}

std::string_view BytesOf(Handle handle) {
    const Block& block = Use<Block>(handle);
    return {block.master, block.bytes.size()};
}

void Fill(Handle handle, std::string_view bytes) { Use<Block>(handle).Assign(bytes); }

std::string_view LockedBlockAt(const char* address) {
    auto found = State<LockedBlocks>().find(address);
    Expect(found != State<LockedBlocks>().end(), "an address that is not in a locked handle");
    return BytesOf(&found->second->master);
}

Handle NewHandle(int32_t size) {
    Require(size >= 0, Error::BadValue);
    return NewHandleWith(Bytes(size, kUnwritten));
}

Handle NewHandleClear(int32_t size) {
    Require(size >= 0, Error::BadValue);
    return NewHandleWith(Bytes(size, '\0'));
}

OSErr PtrToHand(const void* bytes, Handle* result, int32_t size) {
    *result = NewHandleWith({static_cast<const char*>(bytes), size_t(size)});
    return OSErr::None;
}

void DisposeHandle(Handle handle) {
    // Emptying frees the bytes, and unlocking takes the block out of the index, which would
    // otherwise point to a destroyed block.
    Fill(handle, {});
    HUnlock(handle);
    Dispose(handle);
}

int32_t GetHandleSize(Handle handle) { return BytesOf(handle).size(); }

void SetHandleSize(Handle handle, int32_t size) {
    Require(size >= 0, Error::BadValue);
    Bytes bytes(BytesOf(handle));
    bytes.resize(size, kUnwritten);
    Fill(handle, bytes);
}

void HLock(Handle handle) { Use<Block>(handle).Lock(); }
void HUnlock(Handle handle) { Use<Block>(handle).Unlock(); }

}  // namespace qz::movie::qt
