// Which handler serves each opcode.
#include "codegen/ppc/CGPPC.h"

namespace qz {

// The names are taken by value and moved in, so the caller's list is copied only if the caller
// passes it without moving. The options lie outside routine_ and so are not among what is
// forgotten when a routine begins.
void CGPPC::SetOptions(PowerPCOptions options, SimpleVector<CountedString> runtimeRoutineNames) {
    options_ = options;
    runtimeNames_ = std::move(runtimeRoutineNames);
}

// A routine that comes near the end of the body's room is refused before any instruction can run past it.
void CGPPC::GenerateInstruction(const IRInstruction& instruction) {
    Dispatch(instruction);
    // Islands go in only here, between two IR instructions. Inside a handler's sequence one could
    // part a short branch from the single instruction it skips, such as the bne and li of GenDivI.
    ResolveDistantBranches();
    // Checked last because islands lengthen the code too. The next instruction then starts at
    // offset 33,488,896 at most, which is 32 MiB less 64 KiB.
    if (CodeOffset() > kBodyCapacity - kMostCodeOfAnInstruction) Refuse(CompileError::ParserStackOverflow);
}

void CGPPC::Dispatch(const IRInstruction& instruction) {
    using enum Bank;
    using enum IROpcode;

    // Each case returns, so only a value without a case gets past the switch.
    switch (instruction.opcode) {
    case NoOp: return Nop();
    case Debug: Verify(false, kUnit, 1431); return;
    case Store: return GenStore(instruction);
    case Ref: return GenRef(instruction);
    case Symbl: return GenSymbl(instruction);
    case SetMe: return GenSetMe(instruction);

    case PeekI:
    case PeekS:
    case PeekO: return GenPeek(instruction, kLoadWord);
    case PeekB: return GenPeekB(instruction);
    case PeekF: return GenPeek(instruction, kLoadSingle);
    case PeekD: return GenPeek(instruction, kLoadDouble);
    case PokeI:
    case PokeS:
    case PokeO: return GenPoke(instruction, kStoreWord);
    case PokeB: return GenPoke(instruction, kStoreByte);
    case PokeF: return GenPoke(instruction, kStoreSingle);
    case PokeD: return GenPoke(instruction, kStoreDouble);

    case AddI: return GenOperation(instruction, General, &PPCOpWriter::Add);
    // The processor's subf takes the subtrahend first, so 7 - 2 needs its operands swapped. Fsub
    // takes them in order, and SubD can share GenOperation.
    case SubI: return GenSubI(instruction);
    case MulI: return GenOperation(instruction, General, &PPCOpWriter::Mullw);
    case DivI: return GenDivI(instruction);
    // The quotient is cut towards zero, so the remainder has the dividend's sign: -7 Mod 2 is -7 -
    // (-3 * 2) = -1.
    case Mod: return GenMod(instruction);
    case NegI: return GenNegation(instruction, General, &PPCOpWriter::Neg);
    case AddD: return GenOperation(instruction, Floating, &PPCOpWriter::Fadd);
    case SubD: return GenOperation(instruction, Floating, &PPCOpWriter::Fsub);
    case MulD: return GenOperation(instruction, Floating, &PPCOpWriter::Fmul);
    case DivD: return GenOperation(instruction, Floating, &PPCOpWriter::Fdiv);
    case NegD: return GenNegation(instruction, Floating, &PPCOpWriter::Fneg);
    case ItoD: return GenItoD(instruction);
    case DtoI: return GenDtoI(instruction);

    case EQi: return GenComparison(instruction, &PPCOpWriter::Cmpw, kEqual);
    case NEi: return GenComparison(instruction, &PPCOpWriter::Cmpw, kNotEqual);
    case LTi: return GenComparison(instruction, &PPCOpWriter::Cmpw, kLess);
    // Tested as "not greater": for 3 <= 3 the Greater bit is 0, and ReadCondition flips it to 1.
    case LEi: return GenComparison(instruction, &PPCOpWriter::Cmpw, kNotGreater);
    // With a NaN, fcmpu sets none of Less, Greater and Equal, so EQd and LTd give 0, but NEd and
    // LEd give 1.
    case EQd: return GenComparison(instruction, &PPCOpWriter::Fcmpu, kEqual);
    case NEd: return GenComparison(instruction, &PPCOpWriter::Fcmpu, kNotEqual);
    case LTd: return GenComparison(instruction, &PPCOpWriter::Fcmpu, kLess);
    case LEd: return GenComparison(instruction, &PPCOpWriter::Fcmpu, kNotGreater);

    // An integer label is a branch target within the routine, while a string label begins a new
    // routine.
    case Label: return GenLabel(instruction);
    case Jump: return GenJump(instruction);
    // Compare and branch in one: cr0 is tested directly, and no 0 or 1 is made in a register.
    case IfEQi: return GenConditionalJump(instruction, kEqual);
    case IfNEi: return GenConditionalJump(instruction, kNotEqual);
    case IfLTi: return GenConditionalJump(instruction, kLess);

    case PutP: return GenPutP(instruction);
    case Intrn: return GenIntrn(instruction);
    case Call: return GenCall(instruction);
    case CallPointer: return GenCallPtr(instruction);
    case FuncAddress: return GenFuncAddr(instruction);
    case Catch: return GenCatch(instruction);

    case GetP: return GenGetP(instruction);
    case Rval: return GenRval(instruction);
    // GenRetrn is given no operand, so neither opcode can pass a result through it.
    case Retrn:
    case Stop: return GenRetrn();
    }
    Verify(false, kUnit, 428);
}

}  // namespace qz
