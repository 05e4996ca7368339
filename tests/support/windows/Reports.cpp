#include "support/Reports.h"

#include <windows.h>

#include "support/windows/Redirect.h"

namespace qz::test {
namespace {

int WINAPI RecordingMessageBox(HWND, const char* text, const char* caption, UINT) {
    RecordMessageBox(caption, text);
    return IDOK;
}

void WINAPI IgnoreDebugString(const char*) {}

}  // namespace

void InterceptMessageBoxes() {
    RedirectSystemFunction("user32.dll", "MessageBoxA", reinterpret_cast<void*>(RecordingMessageBox));

    // GoogleTest shows each failure to the debugger too, by a system exception that an emulated Wine does not survive.
    RedirectSystemFunction("kernel32.dll", "OutputDebugStringA", reinterpret_cast<void*>(IgnoreDebugString));
}

}  // namespace qz::test
