// A script's strings, and its Input and Print. Arguments are borrowed, a result carries one reference for the caller,
// and null is the empty string.
#pragma once

#include <cstdint>

#include "core/StringStorage.h"

namespace qz::runtime {

StringStorage* Input(StringStorage* prompt);
void Print(StringStorage* text);

// -1, 0 or 1, without regard to letter case.
int32_t RuntimeStringCompare(StringStorage* a, StringStorage* b);
StringStorage* RuntimeAddString(StringStorage* a, StringStorage* b);
StringStorage* RuntimeBuildString(const char* bytes, int32_t length);

void RuntimeLockString(StringStorage* string);
void RuntimeUnlockString(StringStorage* string);
void RuntimeLockUnlockStrings(StringStorage* added, StringStorage* dropped);

}  // namespace qz::runtime
