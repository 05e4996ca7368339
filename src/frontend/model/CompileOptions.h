// What the caller of the compiler decides for one compile.
#pragma once

#include <memory>

#include "core/SimpleVector.h"
#include "core/SmartRef.h"
#include "core/stringmap.h"
#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/Intrinsics.h"
#include "frontend/model/ParserError.h"
#include "frontend/model/PragmaState.h"

namespace qz {

// The front end only passes these on to the generators, whose types they are.
class CompiledProgram;
class DebuggerSymbols;
class DependencyMap;

enum class CompileTarget : uint8_t { PowerPC, IA32 };

// Whether the PowerPC generator reaches these data-block slots by a 32-bit offset, in place of a 16-bit one.
struct PowerPCOptions {
    bool longFunctionOffsets = false;
    bool longStringOffsets = false;
};

struct CompileOptions {
    // Gives null when the script does not compile. Uses up `declarations`. One compile runs at a time in a process.
    // This is the driver of all the stages, so its body is in parser/compiler.cpp.
    SmartRef<CompiledProgram> CompileScript(const char* source);

    PragmaState pragmas;  // as the script starts, except that `debug` follows `debuggerInfo`
    SimpleVector<CountedString> runtimeRoutineNames = IntrinsicNames();
    CompileTarget target = CompileTarget::IA32;
    PowerPCOptions powerPCOptions;
    stringmap<bool> predefinedConstants;
    CompileErrorSink* errorSink = nullptr;

    // The built-ins and imports, to which the script's own declarations are added. May be null.
    std::unique_ptr<DeclarationTable> declarations;

    // Each is optional: where to describe the program to a debugger, where to note which routine uses what, and a
    // program whose routines are taken over by name instead of being compiled again.
    SmartRef<DebuggerSymbols> debuggerInfo;
    SmartRef<DependencyMap> dependencies;
    SmartRef<CompiledProgram> previousProgram;
};

}  // namespace qz
