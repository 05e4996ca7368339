// Labels, and the jumps that are emitted before their label exists.
//
// An arm of an If or a Select, and a Return, jump to a placeholder. Whoever closes the construct or the routine
// retargets the jumps in its code. Inner constructs close first, so each jump ends up at the innermost end.
#pragma once

#include "frontend/model/InterRep.h"

namespace qz {

// Emits nothing.
Operand NewLabel();

// The placeholders.
extern const Operand EndOfConstructLabel;
extern const Operand ReturnLabel;

// Only Jump is retargeted, never a conditional jump.
void RetargetEndOfConstructJumps(InstructionList& code, Operand label);
void RetargetReturnJumps(InstructionList& code, Operand label);

}  // namespace qz
