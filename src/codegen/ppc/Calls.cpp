// Both sides of the calling convention.
//
//     mr   r3, <first argument>       each is placed as its PutP arrives
//     ...
//     bl   routine
//     lwz  r2, 20(r1)                 where the linker's glue has saved it; a nop after a call within the program
//     <landing block>
//     <store r3 or f1>
//
// Every argument has a place in the caller's parameter area, a Single eight bytes like a Double, but lies there only
// when no register is left for it. The general registers stand for the first eight words of that area, so a floating
// argument makes two of them go unused.
#include <algorithm>

#include "codegen/ppc/CGPPC.h"
#include "codegen/ppc/PPCLinker.h"
#include "frontend/model/Intrinsics.h"

namespace qz {
namespace {

constexpr int32_t kGeneralArgumentRegisters = 8;
constexpr int32_t kFloatingArgumentRegisters = 13;

// The room that the two routines which take any number of arguments expect in the parameter area.
constexpr int32_t kVariadicParameterArea = 104;

bool IsVariadic(IntrinsicId id) { return id == IntrinsicId::CreateArray || id == IntrinsicId::FindArrayElement; }

int32_t ArgumentSize(Operand argument) { return IsFloating(argument->type.Kind()) ? sizeof(double) : sizeof(int32_t); }

bool IsText(Operand name) { return name->type.Kind() == TypeKind::String; }

}  // namespace

void CGPPC::ArgumentPosition::StepOver(Operand argument) {
    bytes += ArgumentSize(argument);
    floats += IsFloatType(argument);
}

void CGPPC::ArgumentPosition::StepBackOver(Operand argument) {
    bytes -= ArgumentSize(argument);
    floats -= IsFloatType(argument);
}

// Nothing for an argument that travels in the parameter area.
std::optional<CGPPC::Register> CGPPC::ArgumentRegister(Bank bank, ArgumentPosition position) {
    const int32_t word = position.bytes / kWordLength;
    if (bank == Bank::General && word < kGeneralArgumentRegisters) return r3 + word;
    if (bank == Bank::Floating && position.floats < kFloatingArgumentRegisters) return f1 + position.floats;
    return std::nullopt;
}

void CGPPC::GenPutP(const IRInstruction& instruction) {
    Operand argument = instruction.a;
    ArgumentPosition& position = routine_.nextArgument;
    const bool floating = IsFloatType(argument);

    Register value = LoadOperand(argument);
    if (std::optional<Register> reg = ArgumentRegister(BankOf(argument), position)) {
        floating ? Fmr(*reg, value) : Mr(*reg, value);
    } else {
        EmitMove(floating ? kStoreDouble : kStoreWord, value, Reach(r1, kLinkageSize + position.bytes, r11));
    }
    position.StepOver(argument);
    routine_.parameterArea = std::max(routine_.parameterArea, position.bytes);
}

// The last parameter comes first, so the position runs backwards from where the scan of the routine left it.
void CGPPC::GenGetP(const IRInstruction& instruction) {
    Operand parameter = instruction.c;
    ArgumentPosition& position = routine_.parametersLeft;
    position.StepBackOver(parameter);
    if (!Verify(IsLocal(parameter), kUnit, 2345) || !Verify(position.bytes >= 0, kUnit, 2353)) return;

    std::optional<Register> reg = ArgumentRegister(BankOf(parameter), position);
    if (!reg) {
        const bool floating = IsFloatType(parameter);
        reg = floating ? f0 : r0;
        Lwzx(r12, r0, r1);
        EmitMove(floating ? kLoadDouble : kLoadWord, *reg, Reach(r12, kLinkageSize + position.bytes, r12));
    }
    EmitMove(StoreFor(parameter->type.Kind()), *reg, AddressOf(*parameter->owner));
}

void CGPPC::GenIntrn(const IRInstruction& instruction) {
    Operand routine = instruction.a;
    const int32_t number = routine->value.AsInteger();
    if (!Verify(routine->isConstant, kUnit, 2422) || !Verify(routine->type.Kind() == TypeKind::Integer, kUnit, 2423) ||
        !Verify(number < kIntrinsicCount, kUnit, 2425) || !Verify(number < runtimeNames_.Count(), kUnit, 2426) ||
        !Verify(number >= 0, kUnit, 2427)) {
        return;
    }

    const auto id = static_cast<IntrinsicId>(number);
    AddSymbolFixup(FixupKind::Call, runtimeNames_[number], 0);
    Bl(0);
    AfterCall(instruction.c, IntrinsicFlag(id));
    routine_.parameterArea = std::max(routine_.parameterArea, ParameterAreaOf(instruction));
}

void CGPPC::GenCall(const IRInstruction& instruction) {
    Operand name = instruction.a;
    if (!Verify(name->isConstant, kUnit, 2473) || !Verify(IsText(name), kUnit, 2474) ||
        !Verify(!name->value.text.IsEmpty(), kUnit, 2475)) {
        return;
    }
    AddRoutineFixup(FixupKind::Call, instruction, 0);
    Bl(0);
    AfterCall(instruction.c);
}

// A routine pointer is the address of a descriptor.
void CGPPC::GenCallPtr(const IRInstruction& instruction) {
    Mr(r12, LoadOperand(instruction.a));
    AddSymbolFixup(FixupKind::Call, kPointerGlueName, 0);
    Bl(0);
    AfterCall(instruction.c);
}

// The address of a slot of the data block. For a routine outside the program the linker makes a load of it.
void CGPPC::GenFuncAddr(const IRInstruction& instruction) {
    if (!Verify(instruction.a->isConstant, kUnit, 2521) || !Verify(IsText(instruction.a), kUnit, 2522)) return;

    Register address = AllocateRegister(Bank::General);
    AddRoutineFixup(FixupKind::RoutineAddress, instruction, 0);
    if (options_.longFunctionOffsets) {
        Lis(address, 0);
        Ori(address, address, 0);
        Add(address, address, r2);
    } else {
        La(address, r2, 0);
    }
    StoreOperand(address, instruction.c);
}

bool CGPPC::IsCall(const IRInstruction& instruction) {
    using enum IROpcode;
    return instruction.opcode == Intrn || instruction.opcode == Call || instruction.opcode == CallPointer;
}

// What a call needs of the parameter area, whatever its arguments take.
int32_t CGPPC::ParameterAreaOf(const IRInstruction& call) {
    const bool variadic =
        call.opcode == IROpcode::Intrn && IsVariadic(static_cast<IntrinsicId>(call.a->value.AsInteger()));
    return variadic ? kVariadicParameterArea : 0;
}

void CGPPC::AfterCall(Operand result, bool mayRaise) {
    Lwz(r2, r1, kSavedDataBlock);
    ForgetRegisters();
    routine_.nextArgument = {};
    routine_.makesCalls = true;
    if (mayRaise) EmitTryLandingBlock();
    if (!result->isConstant) StoreOperand(IsFloatType(result) ? f1 : r3, result);
}

}  // namespace qz
