// The PowerPC half of linking. The code holds no address: it reaches the data block by offsets from r2, and a routine
// pointer is the address of a descriptor, {entry, the routine's own r2}.
//
// The data block gets a slot for each routine that needs one. That of a routine of the program is its descriptor. That
// of a run-time routine holds the address from the table, which is taken to be a descriptor's. The slots are in the
// byte order of this process, which never runs the code.
#pragma once

#include "codegen/minilinker.h"

namespace qz {

// The routine that calls the descriptor in r12. No script can write its name.
inline constexpr char kPointerGlueName[] = "%__ptr_glue";

class PPCLinker final : public MiniLinker {
public:
    using MiniLinker::MiniLinker;

private:
    void AddPointerGlue() override;
    bool TakesLongOffset(const Fixup& fixup, uint32_t start) const override;
    void LayOutRoutineSlot(const Fixup& fixup) override;
    uint32_t StubLength() const override;
    void AppendStub(const CountedString& routine) override;
    void PatchCall(const Fixup& fixup, uint32_t target) override;
    void PatchRoutineAddress(const Fixup& fixup) override;
    void PatchDataReference(const Fixup& fixup, uint32_t slot) override;
    std::unique_ptr<LinkedProgram> Finish() override;

    bool TakesLongOffset(uint32_t site) const;
    void FillIn(uint32_t site, uint32_t field) { code_->Write32(site, code_->Read32(site) | field); }
    void FillDescriptors();

    stringmap<uint32_t> descriptorMap_;
    bool allWithinReach_ = true;  // every offset and distance so far has fitted its field
};

}  // namespace qz
