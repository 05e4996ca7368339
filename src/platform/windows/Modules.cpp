#include "platform/Modules.h"

#include <windows.h>

namespace qz::platform {
namespace {

// A path that fills the buffer has been cut short.
std::string PathOf(HMODULE module) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return {path, length < MAX_PATH ? length : 0};
}

}  // namespace

Module OpenModule(const char* path) { return reinterpret_cast<Module>(LoadLibraryA(path)); }

void CloseModule(Module module) { FreeLibrary(reinterpret_cast<HMODULE>(module)); }

bool OpenFailedForWantOfMemory() {
    DWORD error = GetLastError();
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT;
}

void* FindSymbol(Module module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

std::string LoadedModulePath(const char* fileName) {
    HMODULE module = GetModuleHandleA(fileName);
    return module ? PathOf(module) : std::string();
}

std::string ExecutablePath() { return PathOf(nullptr); }

std::string SystemDirectory() {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return {path, length < MAX_PATH ? length : 0};
}

}  // namespace qz::platform
