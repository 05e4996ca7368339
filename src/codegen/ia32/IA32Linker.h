// The IA-32 half of linking. Every reference is a 32-bit field that takes an address or a distance, and the code is
// made ready to run in this process.
#pragma once

#include <span>

#include "codegen/minilinker.h"

namespace qz {

class IA32Linker final : public MiniLinker {
public:
    using MiniLinker::MiniLinker;

private:
    bool PlaceCode(uint32_t length) override;
    void AppendRoutine(const CodeObject& routine) override;
    void MoveRoutine(CodeObject& routine) override;
    uint32_t StubLength() const override;
    void AppendStub(const CountedString& routine) override;
    void PatchCall(const Fixup& fixup, uint32_t target) override;
    void PatchRoutineAddress(const Fixup& fixup) override;
    void PatchDataReference(const Fixup& fixup, uint32_t slot) override;
    void PatchCodeAddress(const Fixup& fixup) override;
    std::unique_ptr<LinkedProgram> Finish() override;

    void Place(std::span<const uint8_t> bytes);
    std::span<uint8_t> Room(uint32_t length, int checkLine);
    void Write32(uint32_t field, uint32_t value);
    uint32_t Read32(uint32_t field) const;
    uintptr_t AddressOf(uint32_t offset) const { return reinterpret_cast<uintptr_t>(pages_.Bytes().data()) + offset; }

    // The code is copied straight into these, and patched there until they are sealed.
    platform::ExecutableMemory pages_;
    uint32_t placed_ = 0;
    uint32_t firstStub_ = UINT32_MAX;
};

}  // namespace qz
