// Compiles a script for PowerPC, links it and really runs it:
//
//     PowerPCRunner runner;
//     runner.Run("Print Str(6 * 7)").printed;      {"42"}
//
// There is no run-time library for that processor, so the script runs over doubles. They serve Print and Str, joining
// and comparing Strings, classes and interfaces, arrays with their methods and Redim, the parts of a Color, and
// exceptions. Objects and arrays are never freed, so no destructor runs. A script that needs more, such as a Variant,
// does not link, unless the test provides the routines.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codegen/codestorage.h"
#include "engine/Imports.h"
#include "frontend/model/CompileOptions.h"
#include "runtime/Layouts.h"
#include "runtime/RuntimeSymbolTable.h"
#include "support/powerpc/PowerPCMachine.h"

namespace qz::test {

// One runner serves any number of runs, and each starts afresh.
class PowerPCRunner {
public:
    struct Outcome {
        std::vector<std::string> printed;
        int unhandled = 0;  // exceptions
    };

    struct ReportedError {
        int line = 0;  // counted from 1
        int number = 0;

        bool operator==(const ReportedError&) const = default;
    };

    PowerPCRunner();
    PowerPCRunner(const PowerPCRunner&) = delete;

    // A run-time routine, which the linker binds by name. PowerPCMachine::AddRoutine says what the function may be.
    template <typename Function>
    void Provide(const char* name, Function function) {
        table_.Insert(name, machine_.AddRoutine(function));
    }

    // A function of the host's, which a script calls through its address: "Function Twice(n As Integer) As Integer".
    template <typename Function>
    void Import(const CountedString& declaration, Function function) {
        imports_.functions.Append(
            {reinterpret_cast<void*>(machine_.AddRoutine(function)), declaration, ImportKind::Function, nullptr});
    }

    // The host's built-in functions, each through the entry that `find` gives for its name, in place of the stand-in
    // Str. One that the host lacks stays undeclared, as in the plug-in.
    void ImportBuiltins(const std::function<host::HostFunction(const std::string&)>& find);

    // These throw std::runtime_error, which says why, when a script does not compile, link or run to its end.
    SmartRef<CompiledProgram> Compile(const std::string& source);
    const std::vector<ReportedError>& CompileErrors() const { return compileErrors_; }  // of the last compile
    Outcome Run(const SmartRef<CompiledProgram>& program);
    Outcome Run(const std::string& source) { return Run(Compile(source)); }

    PowerPCMachine& Machine() { return machine_; }
    const runtime::RuntimeSymbolTable& Table() const { return table_; }

    PowerPCOptions options;

private:
    using Address = PowerPCMachine::Address;

    void ProvideStrings();
    void ProvideObjects();
    void ProvideArrays();
    void ProvideColors();
    void ProvideExceptions();

    Address NewClass(Address superclass, uint32_t methods, uint32_t interfaces, uint32_t events, uint32_t fields);
    Address BuiltInClass(const std::string& name);
    Address NewObject(Address record);
    void Initialise(Address object, Address record);
    Address InterfaceVtable(Address object, Address interface);
    bool IsA(Address object, Address record);
    Address NewArray(uint32_t dimensions, runtime::ElementClass elements);
    Address FindElement(Address array);
    runtime::ElementClass ClassOfElements(Address array);
    Address InsertElement(Address array, uint32_t index);
    void RemoveElement(Address array, uint32_t index);

    template <typename Element, typename Less>
    void SortElements(Address array, Less less);
    void Raise(Address exception);
    Address RaiseNew(const std::string& className);
    BigEndian<uint32_t>& Word(Address address) { return machine_.Word(address); }

    PowerPCMachine machine_;
    runtime::RuntimeSymbolTable table_;
    Imports imports_;

    std::vector<ReportedError> compileErrors_;

    // Of the run in hand.
    Outcome outcome_;
    std::map<std::string, Address> builtInClasses_;
};

}  // namespace qz::test
