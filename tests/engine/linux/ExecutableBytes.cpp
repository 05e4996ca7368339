/*
 * Adds up the sizes of this process's executable mappings that no file backs, from the kernel's
 * list.
 */
#include "engine/ExecutableBytes.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace qz::test {

size_t CountExecutableBytes() {
    size_t bytes = 0;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        uint64_t start, end;
        char dash;
        std::string access, offset, device, inode;
        std::istringstream(line) >> std::hex >> start >> dash >> end >> access >> offset >> device >> inode;
        // Inode 0 means no file, which leaves out the code of the program and its libraries.
        if (access.find('x') != access.npos && inode == "0") bytes += end - start;
    }
    return bytes;
}

}  // namespace qz::test
