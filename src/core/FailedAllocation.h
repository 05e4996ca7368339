// What a failed allocation of the containers and the strings leads to. None of them throws: each stays as it was, and
// most of their users can go on from there.
//
// A compile cannot. A declaration, a name or an instruction that went missing on the way would show as errors at lines
// that are right and as failed checks, and the compile would go on. So a compile runs under an
// UnwindOnFailedAllocation, within which a failed allocation throws std::bad_alloc as operator new does, and the whole
// compile unwinds to where it began and says that memory ran out.
#pragma once

namespace qz {

// Scopes nest. The state is the process's, as is the compiler's: only one thread compiles or runs a script at a time.
class UnwindOnFailedAllocation {
public:
    UnwindOnFailedAllocation();
    UnwindOnFailedAllocation(const UnwindOnFailedAllocation&) = delete;
    UnwindOnFailedAllocation& operator=(const UnwindOnFailedAllocation&) = delete;
    ~UnwindOnFailedAllocation();
};

// Throws std::bad_alloc within an UnwindOnFailedAllocation, and returns elsewhere.
void NoteFailedAllocation();

}  // namespace qz
