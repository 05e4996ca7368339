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
    return Link(*program, table, false, nullptr);
}

std::unique_ptr<LinkedProgram> MiniLinker::LinkAndGiveBack(SmartRef<CompiledProgram> program,
                                                           const runtime::RuntimeSymbolTable& table,
                                                           CodePagePool* pool) {
    if (!Verify(static_cast<bool>(program), kUnit, 55)) return nullptr;
    return Link(*program, table, !program.IsShared(), pool);
}

std::unique_ptr<LinkedProgram> MiniLinker::Link(CompiledProgram& program, const runtime::RuntimeSymbolTable& table,
                                                bool givesBackCode, CodePagePool* pool) {
    // A map or a list of fixups that silently lost an entry would make a routine unresolved, or worse.
    UnwindOnFailedAllocation unwinding;
    std::unique_ptr<MiniLinker> linker = CreateFor(program, table);
    if (!linker) return nullptr;
    linker->givesBackCode_ = givesBackCode;
    linker->pagePool_ = pool;
    return linker->Link();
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
    if (!Concatenate()) return nullptr;

    // The slots that a short offset reaches first. Most targets have none of the others, and so need no second pass.
    bool anyLongOffset = false;
    EveryFixup([&](const Fixup& fixup, uint32_t start) {
        if (TakesLongOffset(fixup, start)) {
            anyLongOffset = true;
        } else {
            LayOutSlot(fixup);
        }
        return true;
    });
    if (anyLongOffset) {
        EveryFixup([&](const Fixup& fixup, uint32_t start) {
            if (TakesLongOffset(fixup, start)) LayOutSlot(fixup);
            return true;
        });
    }
    if (!sound()) return nullptr;
    data_.resize(dataSize_);
    StoreStringConstants();

    EveryFixup([&](Fixup fixup, uint32_t start) {
        fixup.offset += start;
        Resolve(fixup);
        return true;
    });

    std::unique_ptr<LinkedProgram> linked = Finish();
    return sound() ? std::move(linked) : nullptr;
}

// The stubs are known before any code is copied, so that the code is copied once, into a block of its final size; and
// a program that names a routine that is not to be had takes no pages.
bool MiniLinker::Concatenate() {
    ExpectNames();
    uint32_t length = 0;
    starts_.reserve(program_.codeObjects.Count());
    for (const SmartRef<CodeObject>& routine : program_.codeObjects) {
        EnterRoutine(routine->name, length);
        starts_.push_back(length);
        length += routine->Length();
    }
    SimpleVector<CountedString> stubs;
    if (!PlanStubs(length, stubs)) return false;
    length += stubs.Count() * StubLength();

    code_ = CodeObject::CreateFor(program_);
    if (!PlaceCode(length)) return false;
    for (const SmartRef<CodeObject>& routine : program_.codeObjects) {
        givesBackCode_ && !routine.IsShared() ? MoveRoutine(*routine) : AppendRoutine(*routine);
    }
    for (const CountedString& routine : stubs) AppendStub(routine);
    return true;
}

// Through the found names, as a call of the program's own routine shares the record of the routine's name: the name is
// hashed here, and the calls find it by its record. A name that is already there takes the new offset.
void MiniLinker::EnterRoutine(const CountedString& name, uint32_t start) {
    auto [offset, added] = foundCode_.Emplace(name, uint32_t{start});
    if (offset && !added) *offset = start;
}

// A long script refers to many names, and a short one to few.
void MiniLinker::ExpectNames() {
    int fixups = 0;
    for (const SmartRef<CodeObject>& routine : program_.codeObjects) fixups += routine->fixups.Count();
    foundCode_.Expect(fixups, true);
    globalSlots_.Expect(fixups);
    foundStrings_.Expect(fixups, false);
    foundRuntime_.Expect(fixups, true);
    // Each stub is of a routine of the run time's table, so the table's count bounds them, where the fixups of a
    // long script would size a table of megabytes.
    stubs_.Expect(std::min(fixups, table_.Count()));
}

// The routines' own fixups, each with the start of its routine in the joined code, and then the stubs', which start at
// 0. The routines' are not joined into one list, which would be as large as all of them together.
template <typename Visit>
bool MiniLinker::EveryFixup(Visit visit) {
    for (int i = 0; i < program_.codeObjects.Count(); ++i) {
        for (const Fixup& fixup : program_.codeObjects[i]->fixups) {
            if (!visit(fixup, starts_[i])) return false;
        }
    }
    return std::ranges::all_of(code_->fixups, [&](const Fixup& fixup) { return visit(fixup, 0); });
}

// Binds every routine that a fixup names, and gives a routine of the run time a stub at its first call, in the order
// of the calls. False when a routine is not to be had, before any stub is made. The stubs' own fixups name routines of
// the run time alone, and so always bind.
//
// No library is ever loaded, since that would let any script call any native code. Nor may a library's routine bind
// to one of ours that happens to have its name: the arguments, and who removes them, would be anyone's guess.
bool MiniLinker::PlanStubs(uint32_t codeLength, SimpleVector<CountedString>& stubs) {
    for (const SmartRef<CodeObject>& routine : program_.codeObjects) {
        for (const Fixup& fixup : routine->fixups) {
            if (!fixup.NamesRoutine()) continue;
            if (fixup.inLibrary) return false;
            if (foundCode_.Find(fixup.name)) continue;
            const uintptr_t* entry = foundRuntime_.Find(fixup.name);
            if (!entry) return false;
            if (fixup.kind != FixupKind::Call) continue;
            auto [start, added] = stubs_.Emplace(entry);
            if (!added) continue;
            *start = codeLength + stubs.Count() * StubLength();
            stubs.Append(fixup.name);
        }
    }
    return true;
}

void MiniLinker::LayOutSlot(const Fixup& fixup) {
    switch (fixup.kind) {
    case FixupKind::Call:
    case FixupKind::RoutineAddress: return LayOutRoutineSlot(fixup);
    case FixupKind::Global: return LayOutGlobal(fixup.name);
    case FixupKind::StringConstant: return LayOutString(fixup.name);
    case FixupKind::CodeAddress: return;
    }
    Verify(false, kUnit, 165);
}

void MiniLinker::LayOutGlobal(const CountedString& name) {
    GlobalSlots::Global* global = globalSlots_.Find(name);
    if (Verify(global, kUnit, 112) && global->slot == GlobalSlots::kNoSlot) global->slot = AllocateSlot(global->size);
}

uint32_t MiniLinker::GlobalSlot(const CountedString& name) {
    const GlobalSlots::Global* global = globalSlots_.Find(name);
    return Verify(global && global->slot != GlobalSlots::kNoSlot, kUnit, 114) ? global->slot : 0;
}

// Through the found names, so that the constant's text is hashed once, here, and not again when it is resolved.
void MiniLinker::LayOutString(const CountedString& text) {
    auto [slot, added] = foundStrings_.Emplace(text, uint32_t{0});
    if (!added) return;
    *slot = AllocateSlot(sizeof(CountedString));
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
    case FixupKind::Global: return PatchDataReference(fixup, GlobalSlot(fixup.name));
    case FixupKind::StringConstant: return PatchDataReference(fixup, *foundStrings_.Find(fixup.name));
    case FixupKind::CodeAddress: return PatchCodeAddress(fixup);
    }
}

void MiniLinker::PatchCodeAddress(const Fixup& /*fixup*/) { Verify(false, kUnit, 397); }

// A routine of the run time is reached through its stub.
uint32_t MiniLinker::CallTarget(const CountedString& routine) {
    if (const uint32_t* offset = foundCode_.Find(routine)) return *offset;
    const uint32_t* offset = stubs_.Find(foundRuntime_.Find(routine));
    return Verify(offset, kUnit, 286) ? *offset : 0;
}

void MiniLinker::StoreAddress(uint32_t slot, uintptr_t address) { std::memcpy(&data_[slot], &address, sizeof address); }

uintptr_t MiniLinker::RuntimeAddress(const CountedString& routine) {
    const uintptr_t* address = foundRuntime_.Find(routine);
    return Verify(address != nullptr, kUnit, 366) ? *address : 0;
}

// Code that has been copied into its pages is not kept a second time.
std::unique_ptr<LinkedProgram> MiniLinker::MakeProgram(platform::ExecutableMemory pages) {
    SmartRef<CodeObject> code = pages ? nullptr : std::move(code_);
    code_ = nullptr;
    return std::make_unique<LinkedProgram>(std::move(code), std::move(pages), std::move(data_), std::move(strings_));
}

}  // namespace qz
