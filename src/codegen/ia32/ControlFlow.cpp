// Labels, jumps, and the caller's side of a call:
//
//     push <last argument>
//     ...
//     push <first argument>
//     call routine
//     add  esp, <their bytes>
//     <landing block>
//     <store eax or st(0)>
#include <algorithm>
#include <ranges>

#include "codegen/ia32/CGIA32.h"
#include "frontend/model/Intrinsics.h"

namespace qz {
namespace {

// The routines of a library remove their own arguments, as those of Windows do, unless its name holds a colon.
bool CalleeRemovesArguments(const CountedString& library) {
    return !library.IsEmpty() && library.View().find(':') == std::string_view::npos;
}

}  // namespace

void CGIA32::GenLabel(const IRInstruction& instruction) {
    Operand label = instruction.a;
    if (!Verify(label->isConstant, kUnit, 1817)) return;

    if (label->type.Kind() == TypeKind::String) {
        if (Verify(!currentCode_, kUnit, 1821) && Verify(!symbolTable_, kUnit, 1822)) BeginFunction(label->value.text);
    } else if (Verify(label->type.Kind() == TypeKind::Integer, kUnit, 1863) && IsRoutineOpen(1835)) {
        PlaceLabel(label->value.AsInteger());
    }
}

// Should a label be placed again, the jumps that follow still go to its first place.
void CGIA32::PlaceLabel(int32_t label) {
    ForgetRegisters();
    const uint32_t here = CodeOffset();
    routine_.definedLabels.try_emplace(label, here);

    auto waiting = routine_.pendingJumps.extract(label);
    if (!waiting) return;
    for (uint32_t field : waiting.mapped()) currentCode_->Write32(field, here - (field + kFieldLength));
}

// For a jump that is about to be emitted. A jump forwards gets 0, and is completed when its label is placed.
int32_t CGIA32::LabelDisplacement(Operand label, int32_t opcodeLength) {
    const int32_t number = label->value.AsInteger();
    const uint32_t field = CodeOffset() + opcodeLength;
    auto defined = routine_.definedLabels.find(number);
    if (defined != routine_.definedLabels.end()) return defined->second - (field + kFieldLength);

    routine_.pendingJumps[number].push_back(field);
    return 0;
}

void CGIA32::GenJump(const IRInstruction& instruction) { Jmp(LabelDisplacement(instruction.c, kOpcodeLength)); }

void CGIA32::GenConditionalJump(const IRInstruction& instruction, Branch jump) {
    auto [left, right] = LoadPair(instruction);
    Cmp(Direct, left, right);
    (this->*jump)(LabelDisplacement(instruction.c, kConditionalJumpOpcodeLength));
}

void CGIA32::GenIntrn(const IRInstruction& instruction) {
    const int32_t id = instruction.a->value.AsInteger();
    if (!Verify(id < kIntrinsicCount, kUnit, 1957) || !Verify(id < runtimeNames_.Count(), kUnit, 1958) ||
        !Verify(id >= 0, kUnit, 1959)) {
        return;
    }

    int32_t argumentBytes = PushArguments();
    AddSymbolFixup(FixupKind::Call, runtimeNames_[id], kOpcodeLength);
    CallRel(0);
    FinishCall(argumentBytes, instruction.c);
}

void CGIA32::GenCall(const IRInstruction& instruction) {
    int32_t argumentBytes = PushArguments();
    AddRoutineFixup(FixupKind::Call, instruction, kOpcodeLength);
    CallRel(0);
    FinishCall(CalleeRemovesArguments(instruction.b->value.text) ? 0 : argumentBytes, instruction.c);
}

void CGIA32::GenCallPtr(const IRInstruction& instruction) {
    int32_t argumentBytes = PushArguments();
    CallIndirect(Direct, LoadOperand(instruction.a));
    FinishCall(argumentBytes, instruction.c);
}

void CGIA32::GenFuncAddr(const IRInstruction& instruction) {
    Register address = AllocateRegister();
    AddRoutineFixup(FixupKind::RoutineAddress, instruction, kOpcodeLength);
    MovImm(address, 0);
    StoreOperand(address, instruction.c);
}

// Gives the bytes pushed. A Single travels as a Single.
int32_t CGIA32::PushArguments() {
    int32_t bytes = 0;
    for (Operand argument : routine_.arguments | std::views::reverse) {
        bytes += StorageSize(argument->type);
        if (IsFloat(argument)) {
            LoadFloat(argument);
            SubImm(Direct, esp, StorageSize(argument->type));
            (this->*FloatStoreFor(argument).indirect)(Indirect, esp);
        } else {
            Push(LoadOperand(argument));
        }
    }
    routine_.arguments.clear();
    routine_.mostArgumentBytes = std::max(routine_.mostArgumentBytes, bytes);
    return bytes;
}

// The bytes are those that the caller has to remove.
void CGIA32::FinishCall(int32_t argumentBytes, Operand result) {
    if (argumentBytes > 0) AddImm(Direct, esp, argumentBytes);
    ForgetRegisters();
    EmitTryLandingBlock(argumentBytes, IsFloat(result));
    StoreCallResult(result);
}

void CGIA32::StoreCallResult(Operand result) {
    if (result == NilOperand) return;
    if (IsFloat(result)) return StoreFloat(result);

    // A C++ routine that returns a bool leaves anything in the upper bytes.
    if (result->type.Kind() == TypeKind::Boolean) AndImm8(Direct, eax, 1);
    StoreOperand(eax, result);
}

}  // namespace qz
