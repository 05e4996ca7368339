/*
 * Finds the address among the mappings that the kernel lists for this process and returns their
 * permissions, or three dashes if none holds it.
 */
#include "../PageAccess.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace qz::test {

std::string PageAccess(const void* address) {
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        uint64_t start, end;
        char dash;
        std::string access;
        std::istringstream(line) >> std::hex >> start >> dash >> end >> access;
        // The end is exclusive, and the fourth letter, private or shared, is cut off.
        if (start <= wanted && wanted < end) return access.substr(0, 3);
    }
    return "---";
}

}  // namespace qz::test
