// Converting strings between encodings, by way of UTF-16, and choosing the encoding in which two strings meet.
#pragma once

#include <optional>

#include "core/string.h"
#include "platform/CodePages.h"

namespace qz {

// UTF-8 shares the base of these tags but lies outside the range.
constexpr bool IsUTF16Family(TextEncoding encoding) { return encoding >= 0x100 && encoding <= 0x1FF; }

// Nothing when the tag is not known, or its code page is not installed.
std::optional<platform::CodePage> TextEncodingToCodePage(TextEncoding encoding);

// The result holds a reference for the caller, and is null when the conversion fails. Characters that the target
// lacks become the system's default character.
[[nodiscard]] StringStorage* ConvertStorageEncoding(StringStorage* storage, TextEncoding from, TextEncoding to);

// Empty when the conversion fails. An untagged string is read as Windows Latin 1.
CountedString ConvertTextEncoding(const CountedString& string, TextEncoding target);

// ConvertTextEncoding remembers its last argument and result, either of which may be large, or a string of the host's.
// This lets go of them.
void ForgetLastConversion();

// The tag of two texts joined as they stand, or UnknownEncoding when none fits both.
// Inline, for the string routines, which ask it at every join and comparison of two encodings.
inline TextEncoding CombineTextEncodings(TextEncoding a, TextEncoding b) {
    if (a == b) return a;
    if (a == ASCIIEncoding && !IsUTF16Family(b)) return b;
    if (b == ASCIIEncoding && !IsUTF16Family(a)) return a;
    return UnknownEncoding;
}

// Converts either string as needed to join or compare them, and gives their common tag. An untagged string is never
// converted: the answer is then UnknownEncoding, as it is when a conversion fails.
TextEncoding ReconcileTextEncodings(CountedString& a, CountedString& b);

}  // namespace qz
