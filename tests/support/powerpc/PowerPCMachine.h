// Runs a linked PowerPC program, and serves its calls of outside routines with C++ functions. This is a second,
// independent account of the calling convention and of the landing block, and it is strict: every return must bring
// back the registers that a caller relies on, and every outside call overwrites all the others.
#pragma once

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "codegen/LinkedProgram.h"
#include "support/powerpc/Emulator.h"

namespace qz::test {

class PowerPCMachine {
public:
    using Address = Emulator::Address;

    // Gives the address of the routine's descriptor. Its parameters and its result are doubles, or else fit a word.
    // Generated code never looks into a String, so the pointers of this process pass through it unharmed.
    template <typename Function>
    Address AddRoutine(Function function) {
        return AddTyped(std::function(std::move(function)));
    }

    // In a fresh emulator. Throws std::runtime_error when the code crashes, hangs or breaks the convention.
    void Run(const LinkedProgram& program);

    // The rest is for the outside routines, while they are being called.

    // Beyond those that the function declares.
    template <typename Value>
    Value NextArgument() {
        if constexpr (std::is_floating_point_v<Value>) {
            return NextDouble();
        } else {
            return std::bit_cast<Value>(NextWord());
        }
    }

    // Zeroed, and never freed.
    Address Allocate(uint64_t size);
    BigEndian<uint32_t>& Word(Address address) { return emulator_->At(address); }

    // Calls back into the program.
    void Call(Address descriptor, uint32_t argument);

    // Makes the innermost call that a handler covers return to that handler. False when there is none.
    bool Raise(Address exception);

    bool IsStackNearlyFull();

private:
    template <typename Result, typename... Parameters>
    Address AddTyped(std::function<Result(Parameters...)> function) {
        return AddUntyped([this, function] {
            std::tuple<Parameters...> arguments{NextArgument<Parameters>()...};
            if constexpr (std::is_void_v<Result>) {
                std::apply(function, arguments);
                OverwriteVolatileRegisters();
            } else {
                Return(std::apply(function, arguments));
            }
        });
    }

    template <typename Result>
    void Return(Result result) {
        OverwriteVolatileRegisters();
        if constexpr (std::is_floating_point_v<Result>) {
            Cpu().f[1] = result;
        } else if constexpr (std::is_pointer_v<Result>) {
            Cpu().r[3] = reinterpret_cast<uintptr_t>(result);
        } else {
            Cpu().r[3] = result;
        }
    }

    Address AddUntyped(std::function<void()> routine);
    Address LoadData(const LinkedProgram& program, Address code);
    void Enter(Address entry, Address dataBlock, uint32_t argument);
    void ServeOutsideCall();
    uint32_t NextWord();
    double NextDouble();
    void OverwriteVolatileRegisters();
    Emulator::Registers& Cpu() { return emulator_->Cpu(); }

    std::vector<std::function<void()>> routines_;
    std::optional<Emulator> emulator_;
    Address heapEnd_ = 0;

    // Taken so far by the outside routine.
    uint32_t argumentWords_ = 0;
    uint32_t floatingArguments_ = 0;
};

}  // namespace qz::test
