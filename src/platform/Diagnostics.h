// Telling the user, and a debugger, that something went wrong.
#pragma once

namespace qz::platform {

// Returns when the user has closed the box.
void ShowMessageBox(const char* caption, const char* text);

// For whoever listens with a debugger. The text brings its own line end.
void WriteDebugText(const char* text);

// Does nothing unless a debugger is attached: an unhandled breakpoint would end the host.
void BreakIntoDebugger();

}  // namespace qz::platform
