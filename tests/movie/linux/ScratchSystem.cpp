#include "movie/ScratchSystem.h"

#include "platform/linux/StandIn.h"

namespace qz::test {

using platform::RegistryRoot;

ScratchSystem::ScratchSystem() {
    debugTexts.clear();
    platform::standin::SetDebugTextHandler([](const char* text) { debugTexts.push_back(text); });
}

ScratchSystem::~ScratchSystem() {
    // Both roots are cleared whichever of them a test used, so that no registration reaches the
    // next test.
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
        platform::standin::SetRegistryValue(root, kKey, kValue, {});
    }
    SetSystemDirectory({});
}

void ScratchSystem::RegisterFolder(RegistryRoot root, const std::string& folder) {
    platform::standin::SetRegistryValue(root, kKey, kValue, folder);
}

void ScratchSystem::RegisterNumber(RegistryRoot root, uint32_t number) {
    platform::standin::SetRegistryValue(root, kKey, kValue, number);
}

void ScratchSystem::SetSystemDirectory(const std::string& folder) { platform::standin::SetSystemDirectory(folder); }

}  // namespace qz::test
