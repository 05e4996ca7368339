//     registers | the outside routines' descriptors | code | data block | heap ...      ... stack
#include "support/powerpc/PowerPCMachine.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace qz::test {
namespace {

using Address = Emulator::Address;

// An outside routine's descriptor is {the gate, its number}, so the number arrives in r2.
constexpr Address kDescriptors = Emulator::kMemory + Emulator::kPageSize;
constexpr uint32_t kDescriptorSize = 8;

constexpr Address kStackTop = Emulator::kMemory + Emulator::kMemorySize;
constexpr Address kStackBottom = kStackTop - 1024 * 1024;
constexpr uint32_t kStackReserve = 128 * 1024;

constexpr uint32_t kSavedLinkRegister = 8;
constexpr uint32_t kParameterArea = 24;
constexpr uint32_t kLeastFrame = 64;
constexpr uint32_t kFrameAlignment = 16;
constexpr uint32_t kScratchBelowStack = 8;

constexpr uint32_t kGeneralArguments = 8;
constexpr uint32_t kFloatingArguments = 13;
constexpr int kFirstSavedGeneral = 13;
constexpr int kFirstSavedFloating = 14;
constexpr int kRegisterCount = 32;
constexpr uint32_t kSavedConditionFields = 0x00FFF000;  // cr2 to cr4

// As an address it crashes, and as a number it is noticed.
constexpr uint32_t kRubbish = 0xDEAD0000;

// A landing block, counted from the return address of its call.
constexpr uint32_t kBlock = 4;
constexpr uint32_t kMarker = kBlock + 4;
constexpr uint32_t kVariable = kBlock + 8;
constexpr uint32_t kLandingCode = kBlock + 16;
constexpr uint32_t kJumpOverBlock = 0x48000018;
constexpr uint32_t kHandlerMarker = 0x411;

uint32_t RoundUp(uint32_t value, uint32_t unit) { return (value + unit - 1) / unit * unit; }

void CheckPreserved(const Emulator::Registers& before, const Emulator::Registers& after) {
    auto check = [](bool same, const std::string& name) {
        if (!same) throw std::runtime_error("the PowerPC code has changed " + name);
    };
    check(after.r[1] == before.r[1], "r1");
    check(after.r[2] == before.r[2], "r2");
    check(((after.condition ^ before.condition) & kSavedConditionFields) == 0, "the condition register");
    for (int i = kFirstSavedGeneral; i < kRegisterCount; ++i) check(after.r[i] == before.r[i], 'r' + std::to_string(i));
    for (int i = kFirstSavedFloating; i < kRegisterCount; ++i)
        check(after.f[i] == before.f[i], 'f' + std::to_string(i));
}

}  // namespace

Address PowerPCMachine::AddUntyped(std::function<void()> routine) {
    routines_.push_back(std::move(routine));
    return kDescriptors + (routines_.size() - 1) * kDescriptorSize;
}

void PowerPCMachine::Run(const LinkedProgram& program) {
    emulator_.emplace();
    heapEnd_ = kDescriptors;
    for (uint32_t number = 0; number < routines_.size(); ++number) {
        Address descriptor = Allocate(kDescriptorSize);
        Word(descriptor) = emulator_->Gate();
        Word(descriptor + 4) = number;
    }

    // On pages of its own, since qemu translates a page anew whenever it is written to.
    heapEnd_ = RoundUp(heapEnd_, Emulator::kPageSize);
    const Address code = Allocate(RoundUp(program.Code().size(), Emulator::kPageSize));
    std::ranges::copy(program.Code(), emulator_->Bytes(code, program.Code().size()));

    Cpu().r[1] = kStackTop;
    Enter(code, LoadData(program, code), kRubbish);
    emulator_.reset();
}

// Each word is zero or an address in this process's byte order, and those of the code and of the block itself move.
Address PowerPCMachine::LoadData(const LinkedProgram& program, Address code) {
    const Address data = Allocate(program.Data().size());
    for (uint32_t offset = 0; offset < program.Data().size(); offset += sizeof(uintptr_t)) {
        uintptr_t word;
        std::memcpy(&word, &program.Data()[offset], sizeof word);
        const uintptr_t intoCode = word - reinterpret_cast<uintptr_t>(program.Code().data());
        const bool isDataBlock = word == reinterpret_cast<uintptr_t>(program.Data().data());
        Word(data + offset) = isDataBlock ? data : intoCode < program.Code().size() ? code + intoCode : word;
    }
    return data;
}

Address PowerPCMachine::Allocate(uint64_t size) {
    if (size > kStackBottom - heapEnd_) throw std::runtime_error("the PowerPC memory is full");
    return std::exchange(heapEnd_, heapEnd_ + RoundUp(size, sizeof(double)));
}

void PowerPCMachine::Call(Address descriptor, uint32_t argument) {
    Enter(Word(descriptor), Word(descriptor + 4), argument);
}

// The routine returns to the gate. That can be told from an outside call, whose link register points into the code.
void PowerPCMachine::Enter(Address entry, Address dataBlock, uint32_t argument) {
    const Emulator::Registers outer = Cpu();
    for (int i = kFirstSavedGeneral; i < kRegisterCount; ++i) Cpu().r[i] = kRubbish + i;
    for (int i = kFirstSavedFloating; i < kRegisterCount; ++i) Cpu().f[i] = kRubbish + i + 0.1;
    Cpu().condition = kRubbish;
    OverwriteVolatileRegisters();
    Cpu().r[1] = outer.r[1] - kLeastFrame;
    Cpu().r[2] = dataBlock;
    Cpu().r[3] = argument;
    Cpu().link = emulator_->Gate();
    Word(Cpu().r[1]) = 0;

    const Emulator::Registers before = Cpu();
    emulator_->RunFrom(entry);
    while (Cpu().link != before.link) ServeOutsideCall();
    CheckPreserved(before, Cpu());
    Cpu() = outer;
}

void PowerPCMachine::ServeOutsideCall() {
    if (Cpu().r[1] % kFrameAlignment != 0) throw std::runtime_error("the PowerPC stack is not aligned");
    argumentWords_ = floatingArguments_ = 0;
    routines_.at(Cpu().r[2])();
    emulator_->RunFrom(Cpu().link);
}

uint32_t PowerPCMachine::NextWord() {
    const uint32_t word = argumentWords_++;
    return word < kGeneralArguments ? Cpu().r[3 + word] : Word(Cpu().r[1] + kParameterArea + 4 * word);
}

double PowerPCMachine::NextDouble() {
    const uint32_t word = std::exchange(argumentWords_, argumentWords_ + 2);
    if (floatingArguments_ < kFloatingArguments) return Cpu().f[++floatingArguments_];
    return emulator_->At<double>(Cpu().r[1] + kParameterArea + 4 * word);
}

void PowerPCMachine::OverwriteVolatileRegisters() {
    for (int i = 0; i < kFirstSavedGeneral; ++i) {
        if (i != 1) Cpu().r[i] = kRubbish + i;
    }
    for (int i = 0; i < kFirstSavedFloating; ++i) Cpu().f[i] = kRubbish + i + 0.1;
    Cpu().condition = Cpu().condition ^ ~kSavedConditionFields;
    emulator_->At<double>(Cpu().r[1] - kScratchBelowStack) = kRubbish + 0.1;
}

// The return address into the innermost frame is still in the link register. That into each further one has been
// saved in it by its callee. Nothing is unwound: the routines in between run on to their ends.
bool PowerPCMachine::Raise(Address exception) {
    BigEndian<Address>* returnAddress = &Cpu().link;
    for (Address frame = Cpu().r[1]; Word(frame) != 0; returnAddress = &Word(frame + kSavedLinkRegister)) {
        const Address call = *returnAddress;
        if (Word(call + kBlock) == kJumpOverBlock && Word(call + kMarker) == kHandlerMarker) {
            if (uint16_t variable = emulator_->At<uint16_t>(call + kVariable)) Word(frame + variable) = exception;
            *returnAddress = call + kLandingCode;
            return true;
        }
        frame = Word(frame);
    }
    return false;
}

bool PowerPCMachine::IsStackNearlyFull() { return Cpu().r[1] < kStackBottom + kStackReserve; }

}  // namespace qz::test
