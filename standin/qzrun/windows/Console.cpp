#include "standin/qzrun/Console.h"

#include <windows.h>

namespace qz::standin {
namespace {

// The console outlives us, so it gets its code pages back.
constinit UINT inputCodePage = 0;
constinit UINT outputCodePage = 0;

}  // namespace

Console::Console() {
    inputCodePage = GetConsoleCP();
    outputCodePage = GetConsoleOutputCP();
    SetConsoleCP(CP_UTF8);
    SetConsoleOutputCP(CP_UTF8);
}

Console::~Console() {
    SetConsoleCP(inputCodePage);
    SetConsoleOutputCP(outputCodePage);
}

bool Console::SawAssertionReport() const { return false; }

}  // namespace qz::standin
