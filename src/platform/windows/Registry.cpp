/*
 * Reads one text value with two queries, first for its size and then for its bytes; a failure or a
 * value of another type gives an empty string.
 */
#include "platform/Registry.h"

#include <windows.h>

#include <memory>

namespace qz::platform {

std::string ReadRegistryString(RegistryRoot root, const char* key, const char* name) {
    HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY opened;
    if (RegOpenKeyExA(rootKey, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return {};
    std::unique_ptr<HKEY__, decltype(&RegCloseKey)> closer(opened, RegCloseKey);

    DWORD size = 0;
    if (RegQueryValueExA(opened, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return {};

    std::string bytes(size, '\0');
    DWORD type = REG_NONE;
    LSTATUS status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // The stored size may count a terminator: four bytes, abc and a null, give abc. Without a null
    // all bytes stay.
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace qz::platform
