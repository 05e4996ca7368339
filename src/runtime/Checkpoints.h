// The calls that the compiler plants along a script's way, which ask for nothing that the script wrote.
#pragma once

namespace qz::runtime {

// The last call of the program body. It frees the class records.
void RuntimeExit();

// At every routine entry. Raises StackOverflowException near the end of the stack.
void RuntimeCheckStack();

// At every pass of a loop. It is not the host's entry of the same name: it lets the sink poll.
void ZOVAYieldToQZ();

// Calls that this run-time has no use for.
void RuntimeInit();
void RuntimeDebugEntry();
void DisableAutoWaitCursor();
void EnableAutoWaitCursor();

}  // namespace qz::runtime
