// What the text functions know of the system code page. Asking the system about every byte of every text would be
// slow, so it is asked once about each byte value. The tables are never rebuilt.
#pragma once

#include <array>
#include <cstdint>

#include "core/string.h"

namespace qz::runtime {

// A character that begins with byte b is LeadByteTable[b] + 1 bytes long.
extern std::array<uint8_t, 256> LeadByteTable;

// These two are filled in a single-byte code page only.
extern std::array<uint8_t, 256> UpperCaseMap;
extern std::array<bool, 256> BlankFlags;

// Fills the tables on its first call, and answers whether the code page is double-byte.
bool BuildCodePageTables();

inline int32_t CharacterSize(uint8_t firstByte) { return LeadByteTable[firstByte] + 1; }

// The position, counted from 1, of the first and of the last byte of character n. Both give 0 for an empty text or an n
// below 1, and a position past the end when the text is too short.
int32_t DBCSCharStart(const CountedString& text, int32_t n);
int32_t DBCSCharEnd(const CountedString& text, int32_t n);

// The process's buffer for assembling results, grown to hold `size` bytes. Null when it cannot grow.
char* TextScratchBuffer(uint32_t size, bool keepContents);

}  // namespace qz::runtime
