// The linker. It joins a program's routines into one block of code, lays out a data block for its globals and string
// constants, and binds every name to a routine of the program or, failing that, to a run-time routine.
//
//     code:  [% main][routine]...[routine][stub]...[stub]      a stub for each run-time routine that is called
//     data:  [slot][slot]...                                   in the order of first reference, unaligned
//
// Where a target reaches some slots with a short offset only, those come first, and the slots that its code reaches
// with a long offset after them.
//
// What a stub looks like and how an address gets into an instruction is left to a subclass for each target.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "codegen/CodePagePool.h"
#include "codegen/FoundNames.h"
#include "codegen/GlobalSlots.h"
#include "codegen/LinkedProgram.h"
#include "codegen/codestorage.h"
#include "core/stringmap.h"
#include "runtime/RuntimeSymbolTable.h"

namespace qz {

class MiniLinker {
public:
    // Null when the program refers to a routine that is not to be had or is too large for its target, which is the
    // caller's to report. Throws std::bad_alloc when memory runs out, for the code's pages too.
    static std::unique_ptr<LinkedProgram> Link(const SmartRef<CompiledProgram>& program,
                                               const runtime::RuntimeSymbolTable& table);

    // The same for a caller that is done with the program: each routine's code is given back as soon as it has been
    // copied into the joined code, unless another reference holds the program or the routine, so that a long script's
    // code is not held twice. The routines keep their fixups. The code's pages come from the pool where there is one.
    static std::unique_ptr<LinkedProgram> LinkAndGiveBack(SmartRef<CompiledProgram> program,
                                                          const runtime::RuntimeSymbolTable& table,
                                                          CodePagePool* pool = nullptr);

    MiniLinker(CompiledProgram& program, const runtime::RuntimeSymbolTable& table) : program_(program), table_(table) {}
    virtual ~MiniLinker() = default;

protected:
    static constexpr char kUnit[] = "minilinker";

    // A target's share of the work, in the order in which it is asked for. Every routine that a fixup names is known
    // to exist by the time of LayOutRoutineSlot.
    virtual void AddPointerGlue() {}
    // Of a fixup whose field lies `start` bytes further on in the joined code.
    virtual bool TakesLongOffset(const Fixup& /*fixup*/, uint32_t /*start*/) const { return false; }
    virtual void LayOutRoutineSlot(const Fixup& /*fixup*/) {}
    // Where the joined code goes, once its length is known. By default into code_. Only the stubs' fixups go with it.
    virtual bool PlaceCode(uint32_t length) {
        code_->Reserve(length);
        return true;
    }
    virtual void AppendRoutine(const CodeObject& routine) { code_->AppendBytes(routine.Bytes()); }
    // The same for a routine whose code nobody needs once it is copied, which a target may give back as it goes.
    virtual void MoveRoutine(CodeObject& routine) { AppendRoutine(routine); }

    virtual uint32_t StubLength() const = 0;
    virtual void AppendStub(const CountedString& routine) = 0;
    virtual void PatchCall(const Fixup& fixup, uint32_t target) = 0;
    virtual void PatchRoutineAddress(const Fixup& fixup) = 0;
    virtual void PatchDataReference(const Fixup& fixup, uint32_t slot) = 0;
    // Only a target whose code reads constants from itself records such a fixup.
    virtual void PatchCodeAddress(const Fixup& fixup);

    // The code has its final length, so it can be given its final place. Null if that fails.
    virtual std::unique_ptr<LinkedProgram> Finish() = 0;

    // Gives the new slot's offset.
    uint32_t AllocateSlot(uint32_t size) { return std::exchange(dataSize_, dataSize_ + size); }

    // In the byte order of this process.
    void StoreAddress(uint32_t slot, uintptr_t address);

    uintptr_t RuntimeAddress(const CountedString& routine);

    // Hands over the code, the data block and the strings.
    std::unique_ptr<LinkedProgram> MakeProgram(platform::ExecutableMemory pages = {});

    CompiledProgram& program_;
    CodePagePool* pagePool_ = nullptr;  // where a target's pages come from, if not from the system
    SmartRef<CodeObject> code_;
    stringmap<uint32_t> codeMap_;  // the offset of each routine
    FoundNames<stringmap<uint32_t>> foundCode_{codeMap_};
    std::vector<uint8_t> data_;  // has its size, and so its address, before anything is patched

private:
    static std::unique_ptr<MiniLinker> CreateFor(CompiledProgram& program, const runtime::RuntimeSymbolTable& table);

    static std::unique_ptr<LinkedProgram> Link(CompiledProgram& program, const runtime::RuntimeSymbolTable& table,
                                               bool givesBackCode, CodePagePool* pool);
    std::unique_ptr<LinkedProgram> Link();
    bool Concatenate();
    void EnterRoutine(const CountedString& name, uint32_t start);
    void ExpectNames();
    bool PlanStubs(uint32_t codeLength, SimpleVector<CountedString>& stubs);
    // Stops at the first visit that gives false, and says whether none did. A fixup's offset is within its routine.
    template <typename Visit>
    bool EveryFixup(Visit visit);
    void LayOutSlot(const Fixup& fixup);
    void LayOutGlobal(const CountedString& name);
    uint32_t GlobalSlot(const CountedString& name);
    void LayOutString(const CountedString& text);
    void StoreStringConstants();
    void Resolve(const Fixup& fixup);
    uint32_t CallTarget(const CountedString& routine);

    const runtime::RuntimeSymbolTable& table_;
    CaseSensitiveStringMap<uint32_t> stringMap_;
    GlobalSlots globalSlots_{program_.globalSizes};
    FoundNames<CaseSensitiveStringMap<uint32_t>> foundStrings_{stringMap_};
    FoundNames<const runtime::RuntimeSymbolTable> foundRuntime_{table_};
    SlotsByAddress<uintptr_t> stubs_;  // the offset of the stub of each routine of the run time, by its entry in table_
    SimpleVector<CountedString> strings_;
    uint32_t dataSize_ = 0;
    bool givesBackCode_ = false;
    std::vector<uint32_t> starts_;  // of each routine in the joined code
};

}  // namespace qz
