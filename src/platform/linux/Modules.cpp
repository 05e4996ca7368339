#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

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

thread_local bool lastOpenLackedMemory = false;

// The loader says "Cannot allocate memory" where a call of the system failed, and "out of memory" or that it cannot
// create the descriptor where an allocation of its own did. Where one fails while it looks for the file, it says that
// there is no such file, though there is.
bool LoaderLackedMemory(const std::string& path) {
    const char* error = dlerror();
    if (!error) return false;
    std::string_view message = error;
    for (std::string_view saying :
         {"Cannot allocate memory", "out of memory", "cannot create shared object descriptor"}) {
        if (message.find(saying) != message.npos) return true;
    }
    constexpr std::string_view kNoSuchFile = ": cannot open shared object file: No such file";
    return message.starts_with(path) && message.substr(path.size()).starts_with(kNoSuchFile) &&
           access(path.c_str(), F_OK) == 0;
}

}  // namespace

void standin::SetSystemDirectory(std::string path) { SystemDirectorySetting() = std::move(path); }

// The plug-ins all define the same names, so none may see another's.
Module OpenModule(const char* path) {
    std::string native = path;
    std::ranges::replace(native, '\\', '/');
    auto* module = static_cast<Module>(dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL));
    lastOpenLackedMemory = !module && LoaderLackedMemory(native);
    return module;
}

void CloseModule(Module module) { dlclose(module); }

bool OpenFailedForWantOfMemory() { return lastOpenLackedMemory; }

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
