// EUC-JP and ISO-2022-JP, for which the system has no code page, to and from Shift-JIS, for which it has.
//
// Bytes that make no sense pass through. A result is tagged ASCIIEncoding when all its bytes are below 0x80, and is
// untagged otherwise.
#pragma once

#include "core/string.h"

namespace qz {

CountedString EUCJPToShiftJIS(const CountedString& text);
CountedString ISO2022JPToShiftJIS(const CountedString& text);
CountedString ShiftJISToEUCJP(const CountedString& text);
CountedString ShiftJISToISO2022JP(const CountedString& text);

}  // namespace qz
