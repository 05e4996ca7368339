/*
 * Wraps the code a test emits in a routine named Test, then generates, links and runs it in this
 * process. The program body passes Test's address to a C++ function, which calls it and compares
 * registers and stack. Shown values come back through table functions that append to one list
 * shared by all programs here, and Run takes that list and leaves it empty.
 */
#include "IA32Program.h"

#include <gtest/gtest.h>

#include "codegen/ia32/CGIA32.h"
#include "codegen/minilinker.h"

namespace qz::test {
namespace {

constexpr int32_t kFieldBase = sizeof(runtime::ObjectHeader);
constexpr int32_t kObjectSize = 16 * 1024;
// Two tag bits for each of the eight registers, and 11 means empty.
constexpr uint16_t kAllX87RegistersEmpty = 0xFFFF;

Shown shown;

template <typename Number>
void ShowNumber(Number value) {
    shown.push_back(value);
}

// As fnstenv stores it.
struct X87Environment {
    alignas(4) uint16_t control;
    alignas(4) uint16_t status;
    alignas(4) uint16_t tags;
    uint32_t lastInstruction[4];
};

X87Environment ReadX87() {
    X87Environment environment;
    // fnstenv masks the x87 exceptions once it has stored the environment, so fldenv loads it back
    // to leave the unit unchanged.
    asm volatile("fnstenv %0; fldenv %0" : "=m"(environment));
    return environment;
}

std::pair<uintptr_t, uintptr_t> ReadCallersStack() {
    auto* frame = static_cast<uintptr_t*>(__builtin_frame_address(0));
    return {reinterpret_cast<uintptr_t>(frame), *frame};
}

// The C++ frames around a run save registers themselves and would hide a fault, so the check stands right at the call.
void CallAndCheckRegisters(void (*routine)()) {
    constexpr std::array<uint32_t, 3> kMarks = {0x1B1B1B1B, 0x51515151, 0xD1D1D1D1};
    auto marks = kMarks;
    const auto stackBefore = ReadCallersStack();
    // ebx, esi and edi go in with marks and are read back, since a C callee must preserve them.
    // eax, ecx and edx may change.
    asm volatile("call *%%eax"
                 : "+a"(routine), "+b"(marks[0]), "+S"(marks[1]), "+D"(marks[2])
                 :
                 : "ecx", "edx", "memory");
    const auto stackAfter = ReadCallersStack();
    EXPECT_EQ(marks, kMarks);
    EXPECT_EQ(stackAfter, stackBefore);
}

class FailingSink : public runtime::ScriptEventSink {
    void ReportRuntimeError(runtime::RuntimeErrorCode code, int32_t) override {
        ADD_FAILURE() << "run-time error " << static_cast<int>(code);
    }
};

}  // namespace

SmartRef<CompiledProgram> GenerateIA32(IRBuilder& ir) {
    CGIA32 generator;
    generator.SetOptions(IntrinsicNames());
    return ir.Generate(generator);
}

IA32Program::IA32Program() : object_(kObjectSize) {
    table->Add("ShowInteger", ShowNumber<int32_t>);
    table->Add("ShowSingle", ShowNumber<float>);
    table->Add("ShowDouble", ShowNumber<double>);

    CallPointer(AddressOf(CallAndCheckRegisters),
                {Compute(IROpcode::FuncAddress, Text("Test"), NilOperand, TypeKind::Address)});
    // Closes the program body, so SetMe below and what the test emits next belong to Test.
    Routine("Test");
    Emit(IROpcode::SetMe, Store(AddressOf(object_.data()), Local(TypeKind::Object)), Int(kFieldBase));
}

void IA32Program::Show(Operand value) {
    TypeKind kind = value->type.Kind();
    Call(kind == TypeKind::Double ? "ShowDouble" : kind == TypeKind::Single ? "ShowSingle" : "ShowInteger", {value});
}

Shown IA32Program::Run() {
    // Generating closes the last routine, so this happens once and later runs reuse the linked
    // code.
    if (!linked) linked = MiniLinker::Link(GenerateIA32(*this), *table);
    if (!linked) {
        ADD_FAILURE() << "the program did not link";
        return {};
    }

    FailingSink sink;
    const X87Environment before = ReadX87();
    linked->Run(sink);
    const X87Environment after = ReadX87();
    EXPECT_EQ(after.control, before.control);
    EXPECT_EQ(after.tags, kAllX87RegistersEmpty);
    return std::exchange(shown, {});
}

}  // namespace qz::test
