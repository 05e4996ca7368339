// The parts of the system in which the plug-in looks for QuickTime, empty and private to a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace qz::test {

class ScratchSystem {
public:
    ScratchSystem();
    ~ScratchSystem();
    ScratchSystem(const ScratchSystem&) = delete;
    ScratchSystem& operator=(const ScratchSystem&) = delete;

    // The string is stored without a NUL.
    void RegisterFolder(platform::RegistryRoot root, const std::string& folder);
    void RegisterNumber(platform::RegistryRoot root, uint32_t number);
    void SetSystemDirectory(const std::string& folder);

    static inline std::vector<std::string> debugTexts;

private:
    static constexpr char kKey[] = "Software\\Apple Computer, Inc.\\QuickTime";
    static constexpr char kValue[] = "QuickTime.qts folder";
};

}  // namespace qz::test
