// A routine's frame. What it needs is known only at the routine's end, so the body is generated first, its
// displacements are then completed, and the prologue is put in front of it. From r1 upwards:
//
//     the linkage area       the caller's r1, and the words that callees and the linker's glue save into
//     the parameter area     for the arguments of the routine's own calls
//     the caught exception   where a landing block cannot name the handler's variable itself
//     the result
//     the locals             with the homes of the parameters; not cleared
//     padding
//     the saved registers    the floating ones, and then the general ones, each from the lowest in use up to number 31
#include <algorithm>
#include <utility>

#include "codegen/ppc/CGPPC.h"

namespace qz {
namespace {

// A callee may keep the eight argument registers there, whatever it was passed.
constexpr int32_t kLeastParameterArea = 32;
constexpr int32_t kFrameAlignment = 16;
constexpr int32_t kCaughtSlotSize = sizeof(uint32_t);

}  // namespace

struct CGPPC::Frame {
    // Both are kRegisterCount when none is saved.
    Register firstSavedGeneral;
    Register firstSavedFloating;

    // From r1.
    int32_t caught = 0;
    int32_t result = 0;
    int32_t locals = 0;
    int32_t size = 0;

    // From the caller's r1, as the registers are saved before the frame is made.
    int32_t GeneralSaveArea() const { return -(kRegisterCount - firstSavedGeneral) * kWordLength; }
    int32_t PlaceOfFloating(Register reg) const {
        return GeneralSaveArea() - (kRegisterCount - reg) * int32_t{sizeof(double)};
    }
};

void CGPPC::BeginFunction(const CountedString& name) {
    BeginCodeObject(name, ByteOrder::BigEndian);
    Clear();
    routine_ = {};
    ScanRoutine();
}

void CGPPC::EndFunction() {
    EndCodeObject();
    Verify(routine_.pendingBranches.empty(), kUnit, 542);
    Verify(routine_.handlersAhead == 0, kUnit, 544);
}

// A call must know whether a handler is still to come, and the last parameter what lies before it. An address in the
// frame must know whether it may end up too far for one instruction, so the parameter area is foreseen as the calls
// will find it, and the result and the caught exception are counted as if they were there.
void CGPPC::ScanRoutine() {
    ArgumentPosition nextArgument;
    int32_t parameterArea = kLeastParameterArea;
    for (InstructionIterator next = upcoming_; next != InstructionIterator() && !EndsRoutine(*next); ++next) {
        if (next->opcode == IROpcode::Catch) ++routine_.handlersAhead;
        if (next->opcode == IROpcode::GetP) routine_.parametersLeft.StepOver(next->c);
        if (next->opcode == IROpcode::PutP) nextArgument.StepOver(next->a);
        parameterArea = std::max({parameterArea, nextArgument.bytes, ParameterAreaOf(*next)});
        if (IsCall(*next)) nextArgument = {};
    }
    routine_.mostBeforeLocals = parameterArea + kCaughtSlotSize + int32_t{sizeof(double)};
}

// For the very next instruction, whose displacement waits for the layout of the frame. One that may then lie beyond
// the reach of an instruction gets a high half of its own:
//
//     addis r11, r1, <high half>
//     lwz   rD, <low half>(r11)
CGPPC::Address CGPPC::FrameAddress(int32_t provisional) {
    if (StaysNear(provisional)) {
        RecordFrameSite();
        return {r1, provisional};
    }
    routine_.farFrameSites.push_back({CodeOffset(), provisional});
    Addis(r11, r1, 0);
    return {r11, 0};
}

// The result waits for the epilogue just below the locals, a Single as a Double.
void CGPPC::GenRval(const IRInstruction& instruction) {
    const bool floating = IsFloatType(instruction.a);
    routine_.resultSize = floating ? sizeof(double) : sizeof(int32_t);
    Register value = LoadOperand(instruction.a);
    EmitMove(floating ? kStoreDouble : kStoreWord, value, FrameAddress(kLinkageSize - routine_.resultSize));
}

void CGPPC::GenRetrn() {
    const Frame frame = LayOutFrame();
    if (!Verify(static_cast<bool>(currentCode_), kUnit)) return;

    CompleteFrameSites(frame);
    EmitPrologue(frame);
    EmitEpilogue(frame);
    if (debuggerSymbols_) debuggerSymbols_->frameBases.Insert(currentCode_->name, frame.locals);

    ShiftFixups(prologue_.Length());
    MoveFixupsTo(*currentCode_);
    currentCode_->AppendBytes(prologue_.Bytes());
    currentCode_->AppendBytes(Bytes());
    EndFunction();
}

CGPPC::Frame CGPPC::LayOutFrame() const {
    auto firstInUse = [](const RegisterFile& file) -> Register {
        auto allocatable = std::span(file.states).subspan(file.lowestAllocatable);
        return file.lowestAllocatable +
               (std::ranges::find_if(allocatable, &RegisterState::inUse) - allocatable.begin());
    };

    Frame frame = {firstInUse(routine_.general), firstInUse(routine_.floating)};
    frame.caught = kLinkageSize + std::max(routine_.parameterArea, kLeastParameterArea);
    frame.result = frame.caught + (routine_.hasCaughtSlot ? kCaughtSlotSize : 0);
    frame.locals = frame.result + routine_.resultSize;
    const int32_t savedBytes = -frame.PlaceOfFloating(frame.firstSavedFloating);
    frame.size = (frame.locals + FrameSize() + savedBytes + kFrameAlignment - 1) / kFrameAlignment * kFrameAlignment;
    return frame;
}

void CGPPC::CompleteFrameSites(const Frame& frame) {
    for (uint32_t site : routine_.frameSites) {
        const auto provisional = static_cast<int16_t>(ReadWord(site));
        const int32_t displacement = provisional + frame.locals - kLinkageSize;
        if (!Verify(displacement > 0, kUnit, 2658) || !FitsDisplacement(displacement)) return;
        PatchHalf(site + sizeof provisional, displacement);
    }
    for (auto [site, provisional] : routine_.farFrameSites) {
        const int32_t displacement = provisional + frame.locals - kLinkageSize;
        PatchHalf(site + sizeof(uint16_t), HighHalf(displacement));
        PatchHalf(site + kWordLength + sizeof(uint16_t), displacement);
    }
    for (uint32_t site : routine_.caughtSites) PatchHalf(site, NearCaughtSlot(frame));
}

// A landing block names the slot with a halfword. Past a parameter area of more than 32 KiB the slot is out of its
// reach, and the raise leaves the exception in the reserved word of the linkage area instead: nothing runs between
// the raise and the handler that could use that word.
int32_t CGPPC::NearCaughtSlot(const Frame& frame) {
    return std::in_range<int16_t>(frame.caught) ? frame.caught : kReservedLinkageWord;
}

void CGPPC::EmitPrologue(const Frame& frame) {
    prologue_.Clear();
    if (frame.firstSavedGeneral < kRegisterCount) prologue_.Stmw(frame.firstSavedGeneral, r1, frame.GeneralSaveArea());
    for (Register reg = frame.firstSavedFloating; reg < kRegisterCount; ++reg) {
        prologue_.Stfd(reg, r1, frame.PlaceOfFloating(reg));
    }
    if (routine_.makesCalls) {
        prologue_.Mflr(r0);
        prologue_.Stw(r0, r1, kSavedLinkRegister);
    }
    if (routine_.conditionRegisterUsed) {
        prologue_.Mfcr(r0);
        prologue_.Stw(r0, r1, kSavedConditionRegister);
    }
    if (std::in_range<int16_t>(frame.size)) {
        prologue_.Stwu(r1, r1, -frame.size);
    } else {
        prologue_.Lis(r0, -frame.size >> 16);
        prologue_.Ori(r0, r0, -frame.size);
        prologue_.Stwux(r1, r1, r0);
    }

    // Landing code reloads r2 even after a call within the program, which passes no glue that would have saved it.
    if (routine_.hasLandingBlocks) prologue_.Stw(r2, r1, kSavedDataBlock);
}

void CGPPC::EmitEpilogue(const Frame& frame) {
    if (routine_.resultSize == sizeof(int32_t)) EmitMove(kLoadWord, r3, Reach(r1, frame.result, r11));
    if (routine_.resultSize == sizeof(double)) EmitMove(kLoadDouble, f1, Reach(r1, frame.result, r11));
    std::in_range<int16_t>(frame.size) ? Addi(r1, r1, frame.size) : Lwz(r1, r1, 0);  // the back chain
    if (routine_.conditionRegisterUsed) {
        Lwz(r0, r1, kSavedConditionRegister);
        Mtcr(r0);
    }
    if (routine_.makesCalls) {
        Lwz(r0, r1, kSavedLinkRegister);
        Mtlr(r0);
    }
    if (frame.firstSavedGeneral < kRegisterCount) Lmw(frame.firstSavedGeneral, r1, frame.GeneralSaveArea());
    for (Register reg = frame.firstSavedFloating; reg < kRegisterCount; ++reg) Lfd(reg, r1, frame.PlaceOfFloating(reg));
    Blr();
}

}  // namespace qz
