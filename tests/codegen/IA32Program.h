// A hand-built program that is generated for IA-32, linked and really run.
#pragma once

#include <memory>
#include <vector>

#include "IRBuilder.h"
#include "codegen/LinkedProgram.h"
#include "runtime/RuntimeSymbolTable.h"

namespace qz::test {

// What a program has shown. A double holds any Integer exactly.
using Shown = std::vector<double>;

SmartRef<CompiledProgram> GenerateIA32(IRBuilder& ir);

// A test writes into a routine that has a frame and a current object. Every run checks that the routine leaves the
// stack, the registers that a C caller relies on and the x87 unit as it found them.
class IA32Program : public IRBuilder {
public:
    IA32Program();

    // Of any numeric type, or a Boolean.
    void Show(Operand value);

    // The first call ends the program and links it.
    Shown Run();

    std::unique_ptr<runtime::RuntimeSymbolTable> table = runtime::BuildRuntimeSymbolTable();
    std::unique_ptr<LinkedProgram> linked;

private:
    std::vector<uint8_t> object_;
};

}  // namespace qz::test
