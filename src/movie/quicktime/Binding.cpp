/*
 * Finds QuickTime's library when a call first needs it, and passes calls on to its dispatcher.
 * Dispatch runs Bind until the search is over, and Bind checks the exports of the module that
 * OpenLibrary got from the places in kPlaces. Two variables keep the outcome for later calls.
 */
#include "movie/quicktime/Binding.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/Diagnostics.h"
#include "platform/Modules.h"
#include "platform/Registry.h"

namespace qz::movie::qt {
namespace {

using platform::RegistryRoot;

constexpr char kRegistryKey[] = "Software\\Apple Computer, Inc.\\QuickTime";
constexpr char kRegistryValue[] = "QuickTime.qts folder";
constexpr size_t kMaxPathSize = 260;  // with the NUL

constexpr const char* kEntries[] = {"_CallComponentFunctionWithStorage", "_CallComponent", kDispatcherEntry};

// When this is true and the dispatcher is null, a library was found but lacks the convention
// marker, and every later call gives nothing without another search.
constinit bool searchIsOver = false;
constinit Dispatcher* dispatcher = nullptr;

// An empty folder gives no path. With a separator added it would be the root of the drive.
std::string LibraryIn(std::string folder) {
    if (folder.empty()) return {};
    if (!folder.ends_with('\\') && !folder.ends_with('/')) folder += '\\';
    return folder + kLibraryName;
}

std::string ExecutableFolder() {
    std::string path = platform::ExecutablePath();
    // The separator stays on the end. If there is none, npos + 1 wraps to 0, so the folder is
    // empty and LibraryIn gives no path.
    return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string RegisteredFolder(RegistryRoot root) {
    return platform::ReadRegistryString(root, kRegistryKey, kRegistryValue);
}

// In order of preference.
constexpr std::string (*kPlaces[])() = {
    [] { return platform::LoadedModulePath(kLibraryName); },
    [] { return LibraryIn(ExecutableFolder()); },
    [] { return LibraryIn(RegisteredFolder(RegistryRoot::LocalMachine)); },
    [] { return LibraryIn(RegisteredFolder(RegistryRoot::CurrentUser)); },
    [] { return LibraryIn(platform::SystemDirectory()); },
};

platform::Module OpenLibrary() try {
    for (auto place : kPlaces) {
        std::string path = place();
        // The limit counts the NUL, so a path of 259 characters is tried and one of 260 is
        // skipped.
        if (path.empty() || path.size() >= kMaxPathSize) continue;
        // The first library that opens ends the loop, even if Bind then turns it down for a
        // missing entry.
        if (platform::Module library = platform::OpenModule(path.c_str())) return library;
    }
    return nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}

// A library that has all its entries stays loaded for good.
void Bind() {
    platform::Module library = OpenLibrary();
    if (!library) return;

    auto exports = [library](const char* name) { return platform::FindSymbol(library, name) != nullptr; };
    if (!std::ranges::all_of(kEntries, exports)) {
        // searchIsOver is still false here, so the next Dispatch searches again.
        platform::CloseModule(library);
        return;
    }

    searchIsOver = true;
    if (exports(kConventionMarker)) {
        dispatcher = reinterpret_cast<Dispatcher*>(platform::FindSymbol(library, kDispatcherEntry));
    } else {
        platform::WriteDebugText("qzqt500: QuickTime.qts does not follow our dispatch convention and is not used\r\n");
    }
}

}  // namespace

std::optional<Word> Dispatch(Selector selector, const Word* arguments) {
    if (!searchIsOver) Bind();
    if (!dispatcher) return std::nullopt;
    return dispatcher(selector, arguments);
}

}  // namespace qz::movie::qt
