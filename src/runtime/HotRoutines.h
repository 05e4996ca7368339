// The routines that a script calls at nearly every step: the stack check, the yield, and the locks of its strings and
// objects.
#pragma once

namespace qz::runtime {

// Each of them begins a block of this size, so that none straddles two of the blocks in which the processor fetches
// and predicts code. Where the linker happened to put the yield, its last three instructions began a new block, and a
// loop that yields ran about a tenth slower than with the same routine inside one block.
inline constexpr int kHotRoutineAlignment = 64;

}  // namespace qz::runtime
