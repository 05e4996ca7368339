// The layout of a string, which the host, the plug-ins and generated code all share. Including this header needs
// nothing of the core library at link time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz {

// Bits 0-15 are the base encoding, bits 16-25 a variant and bits 26-31 a format.
using TextEncoding = uint32_t;

constexpr TextEncoding MacRomanEncoding = 0;
constexpr TextEncoding UTF16Encoding = 0x100;  // little-endian
constexpr TextEncoding ASCIIEncoding = 0x600;  // literals, numbers and the empty string
constexpr TextEncoding UnknownEncoding = 0xFFFF;
constexpr TextEncoding UTF8Encoding = 0x08000100;  // script source, and all text exchanged with the host

// A null pointer to one of these is the empty string. A record with more than one holder is never written.
struct StringStorage {
    uint32_t referenceCount;
    char* buffer;  // a length byte that stops at 255, the text, a NUL
    uint32_t capacity;
    int32_t length;
    TextEncoding encoding;

    // Both accept null.
    static void Retain(StringStorage* storage) {
        if (storage) ++storage->referenceCount;
    }
    static void Release(StringStorage* storage) {
        if (storage && --storage->referenceCount == 0) Free(storage);
    }

private:
    static void Free(StringStorage* storage);
};

static_assert(sizeof(StringStorage) == 20);
static_assert(offsetof(StringStorage, buffer) == 4 && offsetof(StringStorage, capacity) == 8);
static_assert(offsetof(StringStorage, length) == 12 && offsetof(StringStorage, encoding) == 16);

}  // namespace qz
