// The registry is the real one, but for the length of a test both roots stand for volatile keys of this process.

#include "movie/ScratchSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/windows/Redirect.h"

namespace qz::test {
namespace {

using platform::RegistryRoot;

std::string systemDirectory;

// Keeps to the contract of GetSystemDirectoryA: the length without the terminator on success, the
// size needed with it if the buffer is too small. For a folder of 10 characters a size of 10
// returns 11 and copies nothing, while a size of 11 copies and returns 10.
UINT WINAPI ScratchSystemDirectory(char* buffer, UINT size) {
    if (systemDirectory.size() >= size) return systemDirectory.size() + 1;
    buffer[systemDirectory.copy(buffer, size)] = '\0';
    return systemDirectory.size();
}

void WINAPI RecordDebugText(const char* text) { ScratchSystem::debugTexts.push_back(text); }

// The process number keeps test programs that run at the same time out of each other's keys.
std::string ScratchKey() { return "Software\\movie_tests " + std::to_string(GetCurrentProcessId()); }

HKEY MakeKey(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    return key;
}

void Override(HKEY root, const char* name) {
    HKEY key = MakeKey(HKEY_CURRENT_USER, ScratchKey() + name);
    LSTATUS status = RegOverridePredefKey(root, key);
    // The override holds a reference of its own, so this handle is no longer needed.
    RegCloseKey(key);
    // To go on would be to write to the user's own settings.
    if (status != ERROR_SUCCESS) std::abort();
}

void SetValue(RegistryRoot root, const char* keyName, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = MakeKey(root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, keyName);
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

ScratchSystem::ScratchSystem() {
    debugTexts.clear();
    systemDirectory.clear();
    RedirectSystemFunction("kernel32.dll", "OutputDebugStringA", reinterpret_cast<void*>(RecordDebugText));
    RedirectSystemFunction("kernel32.dll", "GetSystemDirectoryA", reinterpret_cast<void*>(ScratchSystemDirectory));
    // The machine's root has to come first: both scratch keys are made under HKEY_CURRENT_USER,
    // and once that is redirected a new key would land inside the scratch key.
    Override(HKEY_LOCAL_MACHINE, "\\machine");
    Override(HKEY_CURRENT_USER, "\\user");
}

ScratchSystem::~ScratchSystem() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    // Works only after the roots are restored, since the path is looked up under the real
    // HKEY_CURRENT_USER.
    RegDeleteTreeA(HKEY_CURRENT_USER, ScratchKey().c_str());
}

void ScratchSystem::RegisterFolder(RegistryRoot root, const std::string& folder) {
    SetValue(root, kKey, kValue, REG_SZ, folder.data(), folder.size());
}

void ScratchSystem::RegisterNumber(RegistryRoot root, uint32_t number) {
    SetValue(root, kKey, kValue, REG_DWORD, &number, sizeof number);
}

void ScratchSystem::SetSystemDirectory(const std::string& folder) { systemDirectory = folder; }

}  // namespace qz::test
