#include "support/Reports.h"

#include <windows.h>

#include "support/windows/Redirect.h"

namespace qz::test {
namespace {

int WINAPI RecordingMessageBox(HWND, const char* text, const char* caption, UINT) {
    RecordMessageBox(caption, text);
    return IDOK;
}

}  // namespace

void InterceptMessageBoxes() {
    RedirectSystemFunction("user32.dll", "MessageBoxA", reinterpret_cast<void*>(RecordingMessageBox));
}

}  // namespace qz::test
