// Pages for generated code. They are writable until they are sealed and executable afterwards, never both.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace qz::platform {

class ExecutableMemory {
public:
    ExecutableMemory() = default;

    // Stays empty when the system has no pages to give.
    explicit ExecutableMemory(size_t size);

    ExecutableMemory(ExecutableMemory&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
    ExecutableMemory& operator=(ExecutableMemory&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    ~ExecutableMemory();

    explicit operator bool() const { return !bytes_.empty(); }
    std::span<uint8_t> Bytes() const { return bytes_; }

    // False when the system forbids generated code.
    [[nodiscard]] bool Seal();

private:
    std::span<uint8_t> bytes_;
};

}  // namespace qz::platform
