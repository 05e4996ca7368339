// What the system lets this process do with a page.
#pragma once

#include <string>

namespace qz::test {

// As "rwx", with a dash for each that is forbidden.
std::string PageAccess(const void* address);

}  // namespace qz::test
