// The settings of the Linux stand-in: what Windows would take from its control panel, and what it would show on its
// screen. They are one state for the whole process. The plug-ins never include this header; their host does.
#pragma once

#include "platform/CodePages.h"

namespace qz::platform::standin {

// Who sees a message box. Until a handler is set, its text goes to standard error.
using MessageBoxHandler = void (*)(const char* caption, const char* text);
void SetMessageBoxHandler(MessageBoxHandler handler);

// kLatin1CodePage, as at the start, or kShiftJISCodePage.
void SetSystemCodePage(CodePage codePage);

// The user locale's separators, "." and "," at the start. The texts are not copied.
void SetNumberSeparators(const char* decimal, const char* thousands);

}  // namespace qz::platform::standin
