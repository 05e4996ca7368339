#include "platform/Diagnostics.h"

#include <csignal>
#include <cstdio>

#include "platform/linux/StandIn.h"

namespace qz::platform {
namespace {

void PrintMessageBox(const char* caption, const char* text) { std::fprintf(stderr, "%s: %s\n", caption, text); }

constinit standin::MessageBoxHandler messageBoxHandler = PrintMessageBox;
constinit standin::DebugTextHandler debugTextHandler = nullptr;

bool IsBeingTraced() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    int tracer = 0;
    char line[128];
    while (std::fgets(line, sizeof line, status) && std::sscanf(line, "TracerPid: %d", &tracer) != 1) continue;
    std::fclose(status);
    return tracer != 0;
}

}  // namespace

void standin::SetMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler = handler; }

void ShowMessageBox(const char* caption, const char* text) { messageBoxHandler(caption, text); }

void standin::SetDebugTextHandler(DebugTextHandler handler) { debugTextHandler = handler; }

void WriteDebugText(const char* text) {
    if (debugTextHandler) debugTextHandler(text);
}

void BreakIntoDebugger() {
    if (IsBeingTraced()) std::raise(SIGTRAP);
}

}  // namespace qz::platform
