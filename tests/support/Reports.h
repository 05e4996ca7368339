// The assertion reports of the whole process, those of loaded plug-ins included. A report that a test does not take
// fails that test.
#pragma once

#include <string>
#include <vector>

namespace qz::test {

using Reports = std::vector<std::string>;

// The texts shown since the last call.
Reports TakeReports();

// Sends every message box of the process to RecordMessageBox, in each system's own way.
void InterceptMessageBoxes();
void RecordMessageBox(const char* caption, const char* text);

}  // namespace qz::test
