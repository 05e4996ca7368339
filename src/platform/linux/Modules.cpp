#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/linux/StandIn.h"

namespace qz::platform {
namespace {

std::string& SystemDirectorySetting() {
    static std::string path;
    return path;
}

}  // namespace

void standin::SetSystemDirectory(std::string path) { SystemDirectorySetting() = std::move(path); }

// The plug-ins all define the same names, so none may see another's.
Module OpenModule(const char* path) {
    std::string native = path;
    std::ranges::replace(native, '\\', '/');
    return static_cast<Module>(dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void CloseModule(Module module) { dlclose(module); }

void* FindSymbol(Module module, const char* name) { return dlsym(module, name); }

std::string LoadedModulePath(const char* fileName) {
    struct Search {
        const char* fileName;
        std::string path;
    } search{fileName, {}};

    auto visit = [](dl_phdr_info* library, size_t, void* context) -> int {
        auto& search = *static_cast<Search*>(context);
        const char* separator = std::strrchr(library->dlpi_name, '/');
        if (separator && strcasecmp(separator + 1, search.fileName) == 0) search.path = library->dlpi_name;
        return !search.path.empty();
    };
    dl_iterate_phdr(visit, &search);
    return search.path;
}

std::string ExecutablePath() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

std::string SystemDirectory() { return SystemDirectorySetting(); }

}  // namespace qz::platform
