#include "codegen/ppc/PPCLinker.h"

#include "codegen/ppc/PPCOpWriter.h"

namespace qz {
namespace {

constexpr uint32_t kWordLength = PPCOpWriter::kWordLength;

// Neither of these two returns: the routine goes straight back to the caller, which then reloads its r2.
constexpr uint32_t kPointerGlue[] = {
    0x800C0000,  // lwz   r0, 0(r12)
    0x90410014,  // stw   r2, 20(r1)
    0x7C0903A6,  // mtctr r0
    0x804C0004,  // lwz   r2, 4(r12)
    0x4E800420,  // bctr
};
constexpr uint32_t kStub[] = {
    0x81820000,  // lwz   r12, <slot>(r2)
    0x90410014,  // stw   r2, 20(r1)
    0x800C0000,  // lwz   r0, 0(r12)
    0x804C0004,  // lwz   r2, 4(r12)
    0x7C0903A6,  // mtctr r0
    0x4E800420,  // bctr
};

constexpr uint32_t kReloadDataBlock = 0x80410014;  // lwz r2, 20(r1)
constexpr uint32_t kNop = 0x60000000;

// Instructions without their operands, and the bits that tell them apart.
constexpr uint32_t kPrimaryOpcodeMask = 0xFC000000;
constexpr uint32_t kLis = 0x3C000000;
constexpr uint32_t kLwz = 0x80000000;
constexpr uint32_t kBothOpcodesMask = 0xFC0007FE;
constexpr uint32_t kLwzx = 0x7C00002E;

constexpr int32_t kCallReach = 32 * 1024 * 1024;

constexpr uint32_t kAddressSize = 4;
constexpr uint32_t kDescriptorSize = 2 * kAddressSize;

}  // namespace

void PPCLinker::AddPointerGlue() {
    SmartRef<CodeObject> glue = CodeObject::CreateFor(program_);
    glue->name = kPointerGlueName;
    for (uint32_t word : kPointerGlue) glue->Append32(word);
    program_.codeObjects.Append(std::move(glue));
}

void PPCLinker::LayOutRoutineSlot(const Fixup& fixup) {
    const bool isCall = fixup.kind == FixupKind::Call;
    if (descriptorMap_.Contains(fixup.name) || (isCall && codeMap_.Contains(fixup.name))) return;
    descriptorMap_.Insert(fixup.name, AllocateSlot(isCall ? kAddressSize : kDescriptorSize));
}

uint32_t PPCLinker::StubLength() const { return sizeof kStub; }

void PPCLinker::AppendStub(const CountedString& routine) {
    code_->fixups.Append({FixupKind::RoutineAddress, false, routine, code_->Length()});
    for (uint32_t word : kStub) code_->Append32(word);
}

// The program's own routines all share one r2, so a call of one of them need not reload it.
void PPCLinker::PatchCall(const Fixup& fixup, uint32_t target) {
    const int32_t distance = target - fixup.offset;
    allWithinReach_ &= distance >= -kCallReach && distance < kCallReach;
    FillIn(fixup.offset, distance & PPCOpWriter::kFarBranchMask);

    const uint32_t next = fixup.offset + kWordLength;
    const bool keepsDataBlock = codeMap_.Contains(fixup.name) && !fixup.name.EqualsIgnoringCase(kPointerGlueName);
    if (keepsDataBlock && code_->Read32(next) == kReloadDataBlock) code_->Write32(next, kNop);
}

// The code forms the slot's address. For a run-time routine it must load what the slot holds instead:
//
//     la   d, <slot>(r2)   becomes  lwz          lis  d, <high half>
//                                                ori  d, d, <low half>
//                                                add  d, d, r2           becomes  lwzx
void PPCLinker::PatchRoutineAddress(const Fixup& fixup) {
    const uint32_t* slot = descriptorMap_.Find(fixup.name);
    if (!Verify(slot, kUnit, 332)) return;
    PatchDataReference(fixup, *slot);
    if (codeMap_.Contains(fixup.name)) return;

    if (TakesLongOffset(fixup.offset)) {
        const uint32_t add = fixup.offset + 2 * kWordLength;
        code_->Write32(add, (code_->Read32(add) & ~kBothOpcodesMask) | kLwzx);
    } else {
        code_->Write32(fixup.offset, (code_->Read32(fixup.offset) & ~kPrimaryOpcodeMask) | kLwz);
    }
}

void PPCLinker::PatchDataReference(const Fixup& fixup, uint32_t slot) {
    if (TakesLongOffset(fixup.offset)) {
        FillIn(fixup.offset, slot >> 16);
        FillIn(fixup.offset + kWordLength, slot & PPCOpWriter::kImmediateMask);
    } else {
        allWithinReach_ &= slot <= INT16_MAX;
        FillIn(fixup.offset, slot & PPCOpWriter::kImmediateMask);
    }
}

// A call's slot is read by its stub, and a global's by a single instruction: both with a short offset.
bool PPCLinker::TakesLongOffset(const Fixup& fixup, uint32_t start) const {
    return fixup.kind != FixupKind::Call && fixup.kind != FixupKind::Global && TakesLongOffset(start + fixup.offset);
}

bool PPCLinker::TakesLongOffset(uint32_t site) const { return (code_->Read32(site) & kPrimaryOpcodeMask) == kLis; }

std::unique_ptr<LinkedProgram> PPCLinker::Finish() {
    if (!allWithinReach_) return nullptr;
    FillDescriptors();
    return MakeProgram();
}

void PPCLinker::FillDescriptors() {
    for (auto& [routine, slot] : descriptorMap_) {
        if (const uint32_t* entry = codeMap_.Find(routine)) {
            StoreAddress(slot, reinterpret_cast<uintptr_t>(code_->Bytes().data() + *entry));
            StoreAddress(slot + kAddressSize, reinterpret_cast<uintptr_t>(data_.data()));
        } else {
            StoreAddress(slot, RuntimeAddress(routine));
        }
    }
}

}  // namespace qz
