// The calls that the compiler plants along a script's way, which ask for nothing that the script wrote.
#pragma once

#include <cstdint>

namespace qz::runtime {

// The last call of the program body. It frees the class records.
void RuntimeExit();

// At every routine entry. Raises StackOverflowException near the end of the stack. Like the yield, it is a place where
// the script pauses when it has been asked to. Written in assembly, hence the name that the assembler knows it by.
void RuntimeCheckStack() asm("QzRuntimeCheckStack");

// Before a routine takes so much of the stack that it could pass the end before it comes to that check. Raises the same
// exception, and answers false, when the bytes are not to be had.
bool RuntimeCheckFrame(uint32_t bytes);

// The code generator calls it by a name that no routine of a script can take.
inline constexpr char kCheckFrameName[] = "%__check_frame";

// At every pass of a loop, and every GoTo. It is not the host's entry of the same name: it lets the sink poll. Written
// in assembly too.
void ZOVAYieldToQZ() asm("QzZOVAYieldToQZ");

// Calls that this run-time has no use for.
void RuntimeInit();
void RuntimeDebugEntry();
void DisableAutoWaitCursor();
void EnableAutoWaitCursor();

}  // namespace qz::runtime
