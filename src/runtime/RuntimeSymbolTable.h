// The run-time routines by name, which is how the linker binds a script's calls to them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/stringmap.h"

namespace qz::runtime {

// Names are matched without regard to letter case.
class RuntimeSymbolTable : public stringmap<uintptr_t> {
public:
    template <typename Routine>
    void Add(const CountedString& name, Routine* routine) {
        Insert(name, reinterpret_cast<uintptr_t>(routine));
    }

    std::optional<uintptr_t> Lookup(const CountedString& name) const {
        const uintptr_t* address = Find(name);
        return address ? std::optional(*address) : std::nullopt;
    }
};

// Every routine of this library that a script can call. Null when memory has run out.
std::unique_ptr<RuntimeSymbolTable> BuildRuntimeSymbolTable();

}  // namespace qz::runtime
