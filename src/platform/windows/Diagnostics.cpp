#include "platform/Diagnostics.h"

#include <windows.h>

namespace qz::platform {

void ShowMessageBox(const char* caption, const char* text) { MessageBoxA(nullptr, text, caption, MB_OK); }

void WriteDebugText(const char* text) { OutputDebugStringA(text); }

void BreakIntoDebugger() {
    if (IsDebuggerPresent()) DebugBreak();
}

}  // namespace qz::platform
