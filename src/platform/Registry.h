// Reading the system's registry.
#pragma once

#include <string>

namespace qz::platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The text up to its first NUL, whether or not it was stored with one. Empty when the value is missing or no string.
std::string ReadRegistryString(RegistryRoot root, const char* key, const char* name);

}  // namespace qz::platform
