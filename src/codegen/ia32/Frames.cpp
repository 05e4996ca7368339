// The callee's side of a call. What a routine's frame needs is known only at its end, so the body is generated first
// and the prologue is then put in front of it.
//
//     [ebp + 8]...    the arguments, the first one lowest; the caller removes them
//     [ebp + 4]       the return address
//     [ebp]           the caller's ebp
//     ...[ebp - 1]    the locals, and a copy of each parameter; not cleared
//     below them      those of ebx, esi and edi that the routine writes
#include <algorithm>
#include <ranges>

#include "codegen/ia32/CGIA32.h"
#include "runtime/Checkpoints.h"

namespace qz {
namespace {

using Register = IA32OpWriter::Register;

constexpr Register kCalleeSaved[] = {Register::ebx, Register::esi, Register::edi};
constexpr int32_t kFirstArgumentDisplacement = 8;
constexpr int32_t kPageSize = 4096;

// The run-time's stack check leaves a reserve of four times this, which covers a routine that needs less.
constexpr int32_t kLeastCheckedStackBytes = 32 * 1024;
constexpr int32_t kPopAndRetLength = 2;

}  // namespace

void CGIA32::BeginFunction(const CountedString& name) {
    BeginCodeObject(name, ByteOrder::LittleEndian);
    routine_.Reset();
}

void CGIA32::EndFunction() {
    EndCodeObject();
    Verify(routine_.pendingJumps.empty(), kUnit, 365);
    Verify(routine_.arguments.empty(), kUnit, 367);
}

void CGIA32::GenGetP(const IRInstruction& instruction) {
    if (Verify(IsLocal(instruction.c), kUnit, 1942)) routine_.parameters.push_back(instruction.c);
}

// The result waits for the epilogue in st(0) or on the stack, so every path to the end must pass exactly one Rval.
void CGIA32::GenRval(const IRInstruction& instruction) {
    routine_.resultOnStack = !IsFloat(instruction.a);
    routine_.resultOnStack ? Push(LoadOperand(instruction.a)) : LoadFloat(instruction.a);
}

// The routine's code is kept to the end of the compile, so it keeps no spare room. The epilogue refers to nothing, so
// it is made beside the prologue, and the body takes both ends with one resize: a block of its exact length.
void CGIA32::GenRetrn() {
    if (!IsRoutineOpen(2100)) return;
    SmartRef<CodeObject> body = currentCode_;
    FixupList bodyFixups = TakeFixups();
    currentCode_ = MakeRef<CodeObject>(ByteOrder::LittleEndian, body->name);

    EmitPrologue();
    const uint32_t prologueLength = currentCode_->Length();
    EmitEpilogue();
    SmartRef<CodeObject> ends = std::exchange(currentCode_, body);
    bodyFixups.Shift(prologueLength);
    AppendFixups(std::move(bodyFixups));
    MoveFixupsTo(*body);
    body->Surround(ends->Bytes().first(prologueLength), ends->Bytes().subspan(prologueLength));
    currentCode_->ShrinkToFit();
    EndFunction();
}

void CGIA32::EmitPrologue() {
    Push(ebp);
    MovLoad(Direct, ebp, esp);
    CheckRoomOnStack();
    AllocateFrame();
    for (Register reg : kCalleeSaved) {
        if (StateOf(reg).inUse) Push(reg);
    }
    CopyParametersHome();
}

// The ordinary stack check comes after the frame has been made, which is too late for a very large one. No landing
// block follows this call, so its exception is the caller's.
//
//            push <bytes>
//            call RuntimeCheckFrame
//            add  esp, 4
//            and  eax, 1
//            jne  fits
//            pop  ebp
//            ret
//     fits:
void CGIA32::CheckRoomOnStack() {
    const int32_t bytes = FrameSize() + routine_.mostArgumentBytes;
    if (bytes < kLeastCheckedStackBytes) return;

    PushImm(bytes);
    AddSymbolFixup(FixupKind::Call, runtime::kCheckFrameName, kOpcodeLength);
    CallRel(0);
    AddImm(Direct, esp, sizeof bytes);
    AndImm8(Direct, eax, 1);
    Jne(kPopAndRetLength);
    Pop(ebp);
    Ret();
}

// Windows grows a stack only when the page next to it is touched, so a large frame reads each of its pages in turn.
void CGIA32::AllocateFrame() {
    const bool probe = FrameSize() >= kPageSize;
    for (int32_t remaining = FrameSize(); remaining > 0; remaining -= kPageSize) {
        SubImm(Direct, esp, std::min(remaining, kPageSize));
        if (probe) MovLoadIndexed(Indirect, eax, kIndexed, Scale::x1, kNoIndex, esp);
    }
}

void CGIA32::CopyParametersHome() {
    int32_t displacement = kFirstArgumentDisplacement;
    for (Operand parameter : routine_.parameters | std::views::reverse) {
        MovLoad(Direct, eax, ebp);
        if (IsFloat(parameter)) {
            (this->*FloatLoadFor(parameter).displaced)(Displaced, eax, displacement);
            StoreFloat(parameter);
        } else {
            MovLoadDisp(Displaced, eax, eax, displacement);
            StoreOperand(eax, parameter);
        }
        displacement += StorageSize(parameter->type);
    }
}

void CGIA32::EmitEpilogue() {
    if (routine_.resultOnStack) Pop(eax);
    for (Register reg : kCalleeSaved | std::views::reverse) {
        if (StateOf(reg).inUse) Pop(reg);
    }
    if (FrameSize() > 0) AddImm(Direct, esp, FrameSize());
    Pop(ebp);
    Ret();
}

}  // namespace qz
