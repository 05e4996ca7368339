// The IA-32 half of linking. Every reference is a 32-bit field that takes an address or a distance, and the code is
// made ready to run in this process.
#pragma once

#include <vector>

#include "codegen/minilinker.h"

namespace qz {

class IA32Linker final : public MiniLinker {
public:
    using MiniLinker::MiniLinker;

private:
    // A field that wants the address of one of the program's routines, which is not known while stubs are being added.
    struct CodeAddress {
        uint32_t field;
        uint32_t routine;
    };
    // A stub's jump to a routine of the run time, whose distance is known once the code has its place.
    struct StubJump {
        uint32_t field;
        uintptr_t target;
    };

    uint32_t StubLength() const override;
    void AppendStub(const CountedString& routine) override;
    void PatchCall(const Fixup& fixup, uint32_t target) override;
    void PatchRoutineAddress(const Fixup& fixup) override;
    void PatchDataReference(const Fixup& fixup, uint32_t slot) override;
    std::unique_ptr<LinkedProgram> Finish() override;

    std::vector<CodeAddress> codeAddresses_;
    std::vector<StubJump> stubJumps_;
    uint32_t firstStub_ = UINT32_MAX;
};

}  // namespace qz
