#include "codegen/ia32/IA32Linker.h"

#include <algorithm>

#include "codegen/ia32/IA32OpWriter.h"

namespace qz {
namespace {

// push imm32; ret. That is a jump which needs no register, and the routine returns straight to the stub's caller.
constexpr uint8_t kStub[] = {0x68, 0, 0, 0, 0, 0xC3};

}  // namespace

uint32_t IA32Linker::StubLength() const { return sizeof kStub; }

void IA32Linker::AppendStub(const CountedString& routine) {
    code_->fixups.Append({FixupKind::RoutineAddress, routine, code_->Length() + IA32OpWriter::kOpcodeLength});
    code_->AppendBytes(kStub);
}

void IA32Linker::PatchCall(const Fixup& fixup, uint32_t target) {
    code_->Write32(fixup.offset, target - (fixup.offset + IA32OpWriter::kFieldLength));
}

void IA32Linker::PatchRoutineAddress(const Fixup& fixup) {
    if (const uint32_t* routine = codeMap_.Find(fixup.name)) {
        codeAddresses_.push_back({fixup.offset, *routine});
    } else {
        code_->Write32(fixup.offset, RuntimeAddress(fixup.name));
    }
}

void IA32Linker::PatchDataReference(const Fixup& fixup, uint32_t slot) {
    code_->Write32(fixup.offset, reinterpret_cast<uintptr_t>(&data_[slot]));
}

std::unique_ptr<LinkedProgram> IA32Linker::Finish() {
    platform::ExecutableMemory pages(code_->Length());
    if (!pages) return nullptr;

    auto start = reinterpret_cast<uintptr_t>(pages.Bytes().data());
    for (auto [field, routine] : codeAddresses_) code_->Write32(field, start + routine);
    std::ranges::copy(code_->Bytes(), pages.Bytes().begin());
    return pages.Seal() ? MakeProgram(std::move(pages)) : nullptr;
}

}  // namespace qz
