#include "engine/ThreadResources.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace qz::test {

// A thread keeps its stack until it has been joined, and below each stack lies one page that nothing may touch.
int CountThreadResources() {
    std::ifstream mappings("/proc/self/maps");
    int guardPages = 0;
    for (std::string line; std::getline(mappings, line);) {
        unsigned start = 0;
        unsigned end = 0;
        std::sscanf(line.c_str(), "%x-%x", &start, &end);
        guardPages += end - start == unsigned(getpagesize()) && line.find(" ---p ") != line.npos;
    }
    return guardPages;
}

}  // namespace qz::test
