/*
 * Spells out the protection Windows reports for an address's page; a failed query or a protection
 * not listed, read-only included, gives dashes.
 */
#include "../PageAccess.h"

#include <windows.h>

namespace qz::test {

std::string PageAccess(const void* address) {
    MEMORY_BASIC_INFORMATION page = {};
    VirtualQuery(address, &page, sizeof page);
    switch (page.Protect) {
    case PAGE_READWRITE: return "rw-";
    case PAGE_EXECUTE_READ: return "r-x";
    case PAGE_EXECUTE_READWRITE: return "rwx";
    default: return "---";
    }
}

}  // namespace qz::test
