// What the process's heap keeps for itself.
#pragma once

namespace qz::platform {

// Hands the heap's wholly free pages back to the system. They stay the heap's to reuse, and cost nothing until then.
void ReturnFreePages();

}  // namespace qz::platform
