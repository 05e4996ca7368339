// What a script may use of its host: the built-in functions, and the members of the context object. Each arrives as an
// address and a declaration in the script's own language. A built-in function is parsed once, and every compile shares
// its declaration; a member of the context is parsed once for its object, and the engine's compiles share it until
// the context changes.
#pragma once

#include <array>
#include <iterator>
#include <memory>

#include "core/SimpleVector.h"
#include "core/string.h"
#include "engine/BuiltinFunctions.h"
#include "frontend/declarations/DeclarationTable.h"
#include "hostapi/HostRecords.h"

namespace qz {

enum class ImportKind : uint8_t {
    Function,
    ContextMethod,  // its first parameter stands for the context object
};

struct FunctionImport {
    void* function = nullptr;
    CountedString declaration;
    ImportKind kind = ImportKind::Function;
    DeclarationRef<MethodDeclaration> declared;  // once a compile has declared it
};

struct PropertyImport {
    void* getter = nullptr;  // either accessor may be missing
    void* setter = nullptr;
    int32_t param = 0;
    CountedString declaration;

    // Once a compile has declared the property: its accessors, each null where it is missing or where the declaration
    // could not be used.
    bool declared = false;
    DeclarationRef<MethodDeclaration> getterDeclared;
    DeclarationRef<MethodDeclaration> setterDeclared;
};

// The host's address of each built-in function, at its place in kBuiltins; null where the host has none.
using BuiltinAddresses = std::array<void*, std::size(kBuiltins)>;

struct Imports {
    host::HostObject* context = nullptr;
    BuiltinAddresses builtins = {};  // ahead of the functions
    SimpleVector<FunctionImport> functions;
    SimpleVector<PropertyImport> properties;

    // The base of the routines that do not name the context, until the built-ins or the functions change.
    std::shared_ptr<const MethodTable> sharedRoutines;
};

// The declarations that a compile starts from: the language's own, and the imports. An import that does not parse,
// or that a script could not use safely, is left out without a word.
//
// The routines that do not name the context object lie in a base under the table, which the compiles share until
// the imports change. This runs the lexer, so it must come before the compile itself.
std::unique_ptr<DeclarationTable> DeclareScriptRoot(Imports& imports);

// The members of the old context named that object, so they are parsed again for the new one.
void ChangeContext(Imports& imports, host::HostObject* context);

}  // namespace qz
