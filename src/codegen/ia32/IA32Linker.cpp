#include "codegen/ia32/IA32Linker.h"

#include <algorithm>
#include <climits>

#include "codegen/ia32/IA32OpWriter.h"
#include "core/FailedAllocation.h"

namespace qz {
namespace {

// jmp rel32; nop. The routine returns straight to the stub's caller, whose return address is still on top. A jump
// rather than `push imm32; ret`, which does the same in as many bytes: a processor predicts each return from the
// calls it has seen, and a `ret` that no call made is mispredicted, and so is every return after it until its stack
// of return addresses agrees with the real one again. The nop keeps the stub at six bytes.
constexpr uint8_t kStub[] = {0xE9, 0, 0, 0, 0, 0x90};

}  // namespace

bool IA32Linker::PlaceCode(uint32_t length) {
    pages_ = pagePool_ ? pagePool_->Take(length) : platform::ExecutableMemory(length);
    if (!pages_) NoteFailedAllocation();
    return static_cast<bool>(pages_);
}

void IA32Linker::AppendRoutine(const CodeObject& routine) { Place(routine.Bytes()); }

void IA32Linker::MoveRoutine(CodeObject& routine) { routine.MoveTo(Room(routine.Length(), 441)); }

uint32_t IA32Linker::StubLength() const { return sizeof kStub; }

void IA32Linker::AppendStub(const CountedString& routine) {
    firstStub_ = std::min(firstStub_, placed_);
    code_->fixups.Append({FixupKind::RoutineAddress, false, routine, placed_ + IA32OpWriter::kOpcodeLength});
    Place(kStub);
}

void IA32Linker::PatchCall(const Fixup& fixup, uint32_t target) {
    Write32(fixup.offset, target - (fixup.offset + IA32OpWriter::kFieldLength));
}

// Stubs follow all of the program's code, so a field past the first of them is a stub's jump.
void IA32Linker::PatchRoutineAddress(const Fixup& fixup) {
    const uint32_t* routine = foundCode_.Find(fixup.name);
    if (fixup.offset >= firstStub_) {
        Write32(fixup.offset, RuntimeAddress(fixup.name) - AddressOf(fixup.offset + IA32OpWriter::kFieldLength));
    } else {
        Write32(fixup.offset, routine ? AddressOf(*routine) : RuntimeAddress(fixup.name));
    }
}

void IA32Linker::PatchDataReference(const Fixup& fixup, uint32_t slot) {
    Write32(fixup.offset, reinterpret_cast<uintptr_t>(&data_[slot]));
}

// The code stays in its pages for as long as the program lives, so an address within them holds.
void IA32Linker::PatchCodeAddress(const Fixup& fixup) {
    Write32(fixup.offset, AddressOf(fixup.offset) + Read32(fixup.offset));
}

std::unique_ptr<LinkedProgram> IA32Linker::Finish() { return pages_.Seal() ? MakeProgram(std::move(pages_)) : nullptr; }

void IA32Linker::Place(std::span<const uint8_t> bytes) {
    std::span<uint8_t> room = Room(bytes.size(), 440);
    if (room.size() == bytes.size()) std::ranges::copy(bytes, room.begin());
}

// The next `length` bytes of the pages, which are then placed; none at all if they do not fit.
std::span<uint8_t> IA32Linker::Room(uint32_t length, int checkLine) {
    std::span<uint8_t> room = pages_.Bytes().subspan(placed_);
    if (!Verify(length <= room.size(), kUnit, checkLine)) return {};
    placed_ += length;
    return room.first(length);
}

// Least significant byte first. A field that does not lie wholly within the code is not written.
void IA32Linker::Write32(uint32_t field, uint32_t value) {
    std::span<uint8_t> code = pages_.Bytes();
    if (uint64_t{field} + sizeof value > code.size()) return;
    for (uint32_t i = 0; i < sizeof value; ++i) code[field + i] = value >> i * CHAR_BIT;
}

uint32_t IA32Linker::Read32(uint32_t field) const {
    std::span<const uint8_t> code = pages_.Bytes();
    uint32_t value = 0;
    if (uint64_t{field} + sizeof value > code.size()) return value;
    for (uint32_t i = 0; i < sizeof value; ++i) value |= uint32_t{code[field + i]} << i * CHAR_BIT;
    return value;
}

}  // namespace qz
