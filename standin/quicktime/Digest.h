// What tells that a file still holds the bytes that were written into it, without keeping them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qz::movie::qt {

// The bytes' length and their SHA-256 hash. Nobody sets out to make a file that matches one written by a movie, and
// by chance two different files share a hash with a likelihood of 2^-256: what differs in length or hash is another
// file, and what agrees in both is the same one.
struct Digest {
    static Digest Of(std::string_view bytes);

    bool operator==(const Digest&) const = default;

    uint64_t size = 0;
    std::array<uint32_t, 8> hash{};
};

}  // namespace qz::movie::qt
