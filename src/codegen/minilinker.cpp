#include "codegen/minilinker.h"

#include <algorithm>
#include <cstring>

#include "codegen/ia32/IA32Linker.h"
#include "codegen/ppc/PPCLinker.h"
#include "core/FailedAllocation.h"

namespace qz {
std::unique_ptr<LinkedProgram> MiniLinker::Link(const SmartRef<CompiledProgram>& program,
                                                const runtime::RuntimeSymbolTable& table) {
    if (!Verify(static_cast<bool>(program), kUnit, 55)) return nullptr;
    // A map or a list of fixups that silently lost an entry would make a routine unresolved, or worse.
    UnwindOnFailedAllocation unwinding;
    std::unique_ptr<MiniLinker> linker = CreateFor(*program, table);
    return linker ? linker->Link() : nullptr;
}

std::unique_ptr<MiniLinker> MiniLinker::CreateFor(CompiledProgram& program, const runtime::RuntimeSymbolTable& table) {
    switch (program.targetKind) {
    case TargetKind::PowerPC: return std::make_unique<PPCLinker>(program, table);
    case TargetKind::IA32: return std::make_unique<IA32Linker>(program, table);
    default: Verify(false, kUnit, 145); return nullptr;
    }
}

std::unique_ptr<LinkedProgram> MiniLinker::Link() {
    auto sound = [before = FailedAssertionCount()] { return FailedAssertionCount() == before; };

    AddPointerGlue();
    Concatenate();
    if (!std::ranges::all_of(code_->fixups, [&](const Fixup& fixup) { return CanBind(fixup); })) return nullptr;

    for (bool longOffsets : {false, true}) {
        for (const Fixup& fixup : code_->fixups) {
            if (TakesLongOffset(fixup) == longOffsets) LayOutSlot(fixup);
        }
    }
    if (!sound()) return nullptr;
    data_.resize(dataSize_);
    StoreStringConstants();

    // A new stub adds a fixup of its own to the list, which may then move.
    for (int i = 0; i < code_->fixups.Count(); ++i) Resolve(Fixup(code_->fixups[i]));

    std::unique_ptr<LinkedProgram> linked = Finish();
    return sound() ? std::move(linked) : nullptr;
}

void MiniLinker::Concatenate() {
    code_ = CodeObject::CreateFor(program_);
    for (const SmartRef<CodeObject>& routine : program_.codeObjects) {
        codeMap_.Insert(routine->name, code_->Length());
        code_->Append(*routine);
    }
}

// No library is ever loaded, since that would let any script call any native code. Nor may a library's routine bind
// to one of ours that happens to have its name: the arguments, and who removes them, would be anyone's guess.
bool MiniLinker::CanBind(const Fixup& fixup) const {
    if (!fixup.NamesRoutine()) return true;
    return fixup.secondName.IsEmpty() && (codeMap_.Contains(fixup.name) || table_.Contains(fixup.name));
}

void MiniLinker::LayOutSlot(const Fixup& fixup) {
    switch (fixup.kind) {
    case FixupKind::Call:
    case FixupKind::RoutineAddress: return LayOutRoutineSlot(fixup);
    case FixupKind::Global: return LayOutGlobal(fixup.name);
    case FixupKind::StringConstant: return LayOutString(fixup.name);
    }
    Verify(false, kUnit, 165);
}

void MiniLinker::LayOutGlobal(const CountedString& name) {
    if (globalMap_.Contains(name)) return;
    const uint32_t* size = program_.globalSizes.Find(name);
    if (Verify(size, kUnit, 112)) globalMap_.Insert(name, AllocateSlot(*size));
}

void MiniLinker::LayOutString(const CountedString& text) {
    if (stringMap_.Contains(text)) return;
    stringMap_.Insert(text, AllocateSlot(sizeof(CountedString)));
    strings_.Append(text);
}

// A slot has no reference of its own to its string. The list, which goes to the linked program, holds it.
void MiniLinker::StoreStringConstants() {
    for (auto& [text, slot] : stringMap_) StoreAddress(slot, reinterpret_cast<uintptr_t>(text.Storage()));
}

void MiniLinker::Resolve(const Fixup& fixup) {
    switch (fixup.kind) {
    case FixupKind::Call: return PatchCall(fixup, CallTarget(fixup.name));
    case FixupKind::RoutineAddress: return PatchRoutineAddress(fixup);
    case FixupKind::Global: return PatchDataReference(fixup, *globalMap_.Find(fixup.name));
    case FixupKind::StringConstant: return PatchDataReference(fixup, *stringMap_.Find(fixup.name));
    }
}

// A routine of the run time is reached through a stub of its own, made at its first call.
uint32_t MiniLinker::CallTarget(const CountedString& routine) {
    if (const uint32_t* offset = codeMap_.Find(routine)) return *offset;
    if (const uint32_t* offset = stubMap_.Find(routine)) return *offset;

    uint32_t offset = code_->Length();
    stubMap_.Insert(routine, offset);
    AppendStub(routine);
    return offset;
}

void MiniLinker::StoreAddress(uint32_t slot, uintptr_t address) { std::memcpy(&data_[slot], &address, sizeof address); }

uintptr_t MiniLinker::RuntimeAddress(const CountedString& routine) const {
    std::optional<uintptr_t> address = table_.Lookup(routine);
    return Verify(address.has_value(), kUnit, 366) ? *address : 0;
}

std::unique_ptr<LinkedProgram> MiniLinker::MakeProgram(platform::ExecutableMemory pages) {
    return std::make_unique<LinkedProgram>(code_, std::move(pages), std::move(data_), std::move(strings_));
}

}  // namespace qz
