#include "codegen/ia32/IA32Linker.h"

#include <algorithm>

#include "codegen/ia32/IA32OpWriter.h"

namespace qz {
namespace {

// jmp rel32; nop. The routine returns straight to the stub's caller, whose return address is still on top. A jump
// rather than `push imm32; ret`, which does the same in as many bytes: a processor predicts each return from the
// calls it has seen, and a `ret` that no call made is mispredicted, and so is every return after it until its stack
// of return addresses agrees with the real one again. The nop keeps the stub at six bytes.
constexpr uint8_t kStub[] = {0xE9, 0, 0, 0, 0, 0x90};

}  // namespace

uint32_t IA32Linker::StubLength() const { return sizeof kStub; }

void IA32Linker::AppendStub(const CountedString& routine) {
    firstStub_ = std::min(firstStub_, code_->Length());
    code_->fixups.Append({FixupKind::RoutineAddress, routine, code_->Length() + IA32OpWriter::kOpcodeLength});
    code_->AppendBytes(kStub);
}

void IA32Linker::PatchCall(const Fixup& fixup, uint32_t target) {
    code_->Write32(fixup.offset, target - (fixup.offset + IA32OpWriter::kFieldLength));
}

// Stubs follow all of the program's code, so a field past the first of them is a stub's jump. Its distance depends
// on where the code will lie, which only Finish knows.
void IA32Linker::PatchRoutineAddress(const Fixup& fixup) {
    if (fixup.offset >= firstStub_) return stubJumps_.push_back({fixup.offset, RuntimeAddress(fixup.name)});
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
    for (auto [field, target] : stubJumps_)
        code_->Write32(field, target - (start + field + IA32OpWriter::kFieldLength));
    std::ranges::copy(code_->Bytes(), pages.Bytes().begin());
    return pages.Seal() ? MakeProgram(std::move(pages)) : nullptr;
}

}  // namespace qz
