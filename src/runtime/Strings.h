// A script's strings, and its Input and Print. Arguments are borrowed, a result carries one reference for the caller,
// and null is the empty string.
#pragma once

#include <cstdint>

#include "core/StringStorage.h"
#include "core/string.h"

namespace qz::runtime {

StringStorage* Input(StringStorage* prompt);
void Print(StringStorage* text);

// -1, 0 or 1, without regard to letter case. The core's comparison takes records as they are, so scripts call it
// directly, without a routine of the run-time's around it.
inline constexpr int32_t (*RuntimeStringCompare)(StringStorage* a, StringStorage* b) = CompareRecords;
StringStorage* RuntimeAddString(StringStorage* a, StringStorage* b);
StringStorage* RuntimeBuildString(const char* bytes, int32_t length);

// Written in assembly, hence the names that the assembler knows them by.
void RuntimeLockString(StringStorage* string) asm("QzRuntimeLockString");
void RuntimeUnlockString(StringStorage* string) asm("QzRuntimeUnlockString");
void RuntimeLockUnlockStrings(StringStorage* added, StringStorage* dropped) asm("QzRuntimeLockUnlockStrings");

}  // namespace qz::runtime
