// The libraries of the process: loading them, finding what they export, and where their files lie.
#pragma once

#include <string>

namespace qz::platform {

struct ModuleRecord;
using Module = ModuleRecord*;

// Null when the file is missing or does not load. Both '\' and '/' separate folders. Loads are counted, and the
// library leaves the process when each has been matched by CloseModule.
Module OpenModule(const char* path);
void CloseModule(Module module);

// Whether the last OpenModule of this thread that gave null did so for want of memory, rather than for a missing or
// faulty file. On Windows, ask before any other call of the system.
bool OpenFailedForWantOfMemory();

// Null when the library exports nothing of that name.
void* FindSymbol(Module module, const char* name);

// The full path of the loaded library whose file has this name, in any letter case. Empty when there is none.
std::string LoadedModulePath(const char* fileName);

// Empty when the system does not tell it, or when it is too long.
std::string ExecutablePath();
std::string SystemDirectory();

}  // namespace qz::platform
