// Between the program's values and QuickTime's: times, four-character codes and files.
#pragma once

#include "movie/Members.h"
#include "movie/quicktime/Routines.h"

namespace qz::movie {

// Truncates toward zero. What is out of range gives the nearest value, and not-a-number gives 0.
int32_t TruncateToInt32(double value);

qt::TimeValue ToTimeValue(double seconds, qt::Movie movie);

// Both give 0 for a scale of 0, which is what a failed routine leaves.
double ToSeconds(double time, qt::TimeScale scale);
double ToSeconds(qt::TimeValue time, qt::Movie movie);

qt::TimeRecord MakeTimeRecord(qt::TimeValue time, qt::Movie movie);

// The first four bytes, padded with spaces.
qt::OSType FourCharCodeFromString(const HostString* text);

// The first keeps all four bytes, and the second stops at a NUL.
OwnedString StringFromFourCharCode(qt::OSType code);
OwnedString StringFromTerminatedCode(qt::OSType code);

// Nothing for nil, for an item without a path, and for a path that QuickTime does not accept.
std::optional<qt::FSSpec> FileSpecOf(HostObject* folderItem);

}  // namespace qz::movie
