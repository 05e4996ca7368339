// Labels, and the jumps that are emitted before their label exists.
//
// An arm of an If or a Select, and a Return, jump to a placeholder. Whoever closes the construct or the routine
// retargets the jumps in its code. Inner constructs close first, so each jump ends up at the innermost end.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

// A label that the script or the translation places, as against the one that begins a routine.
bool IsLocalLabel(const IRInstruction& instruction);

// The Jumps of code that may come in pieces, against the labels that the pieces place between them.
class LabelCheck {
public:
    void Note(const InstructionList& code);

    // Reports each Jump to a label that no piece placed, in the order of the code.
    void Report() const;

private:
    bool IsPlaced(int32_t label) const {
        return label >= 0 && static_cast<size_t>(label) < placed_.size() && placed_[label];
    }

    std::vector<bool> placed_;                        // by label number
    std::vector<std::pair<int32_t, int32_t>> ahead_;  // the label and the line of each Jump to one not yet placed
};

// For a finished routine or program body: reports each Jump to a label that the code does not place.
void ReportUnplacedLabels(const InstructionList& code);

}  // namespace qz
