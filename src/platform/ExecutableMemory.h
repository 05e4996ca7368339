// Pages for generated code. They are writable until they are sealed and executable afterwards, never both.
//
// The protection of the whole room changes at once. Changing only the pages of shorter code would cut the system's
// record of the mapping in two, and join it again at the next change, which costs as much again as the change itself.
// What lies past the code is blank.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace qz::platform {

class ExecutableMemory {
public:
    ExecutableMemory() = default;

    // Stays empty when the system has no pages to give. Room for at least `room` bytes is mapped, so that the pages
    // can later take longer code than this (Reopen).
    explicit ExecutableMemory(size_t size, size_t room = 0);

    ExecutableMemory(ExecutableMemory&& other) noexcept
        : bytes_(std::exchange(other.bytes_, {})),
          room_(std::exchange(other.room_, 0)),
          sealed_(std::exchange(other.sealed_, false)) {}
    ExecutableMemory& operator=(ExecutableMemory&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(room_, other.room_);
        std::swap(sealed_, other.sealed_);
        return *this;
    }
    ~ExecutableMemory();

    explicit operator bool() const { return !bytes_.empty(); }
    std::span<uint8_t> Bytes() const { return bytes_; }

    size_t Room() const { return room_; }

    // False when the system forbids generated code.
    [[nodiscard]] bool Seal();

    // For new code of `size` bytes in the same pages. Sealed pages become writable again and no longer executable, and
    // the bytes of their last code are cleared, so that none of it is left to run beside shorter code. False, with the
    // pages as they were, when the code would not fit or the system refuses.
    [[nodiscard]] bool Reopen(size_t size);

private:
    std::span<uint8_t> bytes_;
    size_t room_ = 0;
    bool sealed_ = false;
};

}  // namespace qz::platform
