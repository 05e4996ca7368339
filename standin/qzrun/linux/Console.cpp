/*
 * Prints the platform layer's message boxes to standard error and remembers, for the life of the
 * process, that at least one was shown.
 */
#include "standin/qzrun/Console.h"

#include <iostream>

#include "platform/linux/StandIn.h"

namespace qz::standin {
namespace {

constinit bool sawReport = false;

void ShowReport(const char* caption, const char* text) {
    sawReport = true;
    std::cerr << caption << ": " << text << '\n';
}

}  // namespace

Console::Console() { platform::standin::SetMessageBoxHandler(ShowReport); }

Console::~Console() = default;

bool Console::SawAssertionReport() const { return sawReport; }

}  // namespace qz::standin
