// The settings of the Linux stand-in: what Windows would take from its control panel, and what it would show on its
// screen. They are one state for the whole process. The plug-ins never include this header; their host does.
#pragma once

#include <string>
#include <variant>

#include "platform/CodePages.h"
#include "platform/Registry.h"

namespace qz::platform::standin {

// Who sees a message box. Until a handler is set, its text goes to standard error.
using MessageBoxHandler = void (*)(const char* caption, const char* text);
void SetMessageBoxHandler(MessageBoxHandler handler);

// Who sees debug text. Until a handler is set, nobody does.
using DebugTextHandler = void (*)(const char* text);
void SetDebugTextHandler(DebugTextHandler handler);

// There is none at the start.
void SetSystemDirectory(std::string path);

// The registry starts empty. A value is absent, a string or a number.
using RegistryValue = std::variant<std::monostate, std::string, uint32_t>;
void SetRegistryValue(RegistryRoot root, const char* key, const char* name, RegistryValue value);

// kLatin1CodePage, as at the start, or kShiftJISCodePage.
void SetSystemCodePage(CodePage codePage);

// The user locale's separators, "." and "," at the start. The texts are not copied.
void SetNumberSeparators(const char* decimal, const char* thousands);

}  // namespace qz::platform::standin
