#include "standin/quicktime/Handles.h"

namespace qz::movie::qt {
namespace {

constexpr char kUnwritten = '\xCD';

// Every change of size moves the block, so the sanitizers catch a pointer that was kept.
struct Block : Resource {
    size_t BytesHeld() const override { return bytes.size(); }

    void Assign(std::string_view contents) {
        bytes = std::vector<char>(contents.begin(), contents.end());
        master = bytes.data();
    }

    char* master = nullptr;
    std::vector<char> bytes;
    bool locked = false;
};

}  // namespace

Handle NewHandleWith(std::string_view bytes, const char* kind) {
    auto block = std::make_unique<Block>();
    block->Assign(bytes);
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
    for (Block* block : State<Registry>().All<Block>()) {
        if (block->master == address && block->locked) return BytesOf(&block->master);
    }
    throw Misuse{"an address that is not in a locked handle"};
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
    Fill(handle, {});
    Dispose(handle);
}

int32_t GetHandleSize(Handle handle) { return BytesOf(handle).size(); }

void SetHandleSize(Handle handle, int32_t size) {
    Require(size >= 0, Error::BadValue);
    Bytes bytes(BytesOf(handle));
    bytes.resize(size, kUnwritten);
    Fill(handle, bytes);
}

void HLock(Handle handle) { Use<Block>(handle).locked = true; }
void HUnlock(Handle handle) { Use<Block>(handle).locked = false; }

}  // namespace qz::movie::qt
