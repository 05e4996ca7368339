// Internal consistency checks. They stay on in every build, and a report returns: the code after a failed check must
// take a safe way out.
#pragma once

#include <cstdint>
#include <source_location>

namespace qz {

// Shows "<message><unit> line <line>" in a message box, then stops in the debugger if there is one.
[[gnu::cold]] void ReportFailedAssertion(const char* message, const char* unit, int32_t line);

// The number of reports so far. Work during which it rose cannot be trusted, so the compiler and the linker compare
// it before they hand a program over.
uint32_t FailedAssertionCount();

// Reports unless `holds`, and gives `holds` back:
//
//     if (!Verify(index < count, kUnit, 214)) return;
//
// Users quote the unit and the line, so a check that has been given a number keeps it wherever its code moves to.
inline bool Verify(bool holds, const char* unit, int32_t line = std::source_location::current().line()) {
    if (!holds) ReportFailedAssertion("failed assertion: ", unit, line);
    return holds;
}

}  // namespace qz
