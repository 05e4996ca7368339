// Which handler serves each opcode.
#include "codegen/ia32/CGIA32.h"

namespace qz {

// Emits the code for one IR instruction by handing it to the handler of its opcode. Opcodes of one
// family share a handler and differ by what is passed along: an encoder method, a table of moves
// or the part of a division that is wanted. What passes from one instruction to the next lies in
// routine_, such as the cached registers, the labels and the waiting arguments, so instructions
// must come in program order.
void CGIA32::GenerateInstruction(const IRInstruction& instruction) {
    switch (instruction.opcode) {
    case IROpcode::NoOp: return Nop();
    case IROpcode::Debug: return;
    case IROpcode::Store: return GenStore(instruction);
    case IROpcode::Ref: return GenRef(instruction);
    case IROpcode::Symbl: return GenSymbl(instruction);
    case IROpcode::SetMe: return GenSetMe(instruction);

    case IROpcode::PeekI:
    case IROpcode::PeekS:
    case IROpcode::PeekO: return GenPeek(instruction, kLoadWord, 1208);
    case IROpcode::PeekB: return GenPeek(instruction, kLoadByte, 1235);
    case IROpcode::PeekF: return GenPeekFloat(instruction, kLoadSingle, 1256);
    case IROpcode::PeekD: return GenPeekFloat(instruction, kLoadDouble, 1282);
    case IROpcode::PokeI:
    case IROpcode::PokeS:
    case IROpcode::PokeO: return GenPoke(instruction, kStoreWord);
    case IROpcode::PokeB: return GenPoke(instruction, kStoreByte);
    case IROpcode::PokeF: return GenPokeFloat(instruction, kStoreSingle, 1377);
    case IROpcode::PokeD: return GenPokeFloat(instruction, kStoreDouble, 1404);

    case IROpcode::AddI: return GenIntegerOperation(instruction, &IA32OpWriter::Add);
    case IROpcode::SubI: return GenIntegerOperation(instruction, &IA32OpWriter::Sub);
    case IROpcode::MulI: return GenIntegerOperation(instruction, &IA32OpWriter::Imul);
    // The quotient is cut towards zero and the remainder takes the sign of a: -7 and 2 give -3 and
    // -1. With a divisor of 0 they are 0 and a itself.
    case IROpcode::DivI: return GenDivision(instruction, Division::Quotient);
    case IROpcode::Mod: return GenDivision(instruction, Division::Remainder);
    case IROpcode::NegI: return GenNegI(instruction);
    case IROpcode::AddD: return GenFloatOperation(instruction, &IA32OpWriter::Faddp);
    case IROpcode::SubD: return GenFloatOperation(instruction, &IA32OpWriter::Fsubp);
    case IROpcode::MulD: return GenFloatOperation(instruction, &IA32OpWriter::Fmulp);
    case IROpcode::DivD: return GenFloatOperation(instruction, &IA32OpWriter::Fdivp);
    case IROpcode::NegD: return GenNegD(instruction);
    case IROpcode::ItoD: return GenItoD(instruction);
    // Cuts off the fraction whatever rounding the caller has set: 2.7 gives 2 and -2.7 gives -2.
    case IROpcode::DtoI: return GenDtoI(instruction);

    case IROpcode::EQi: return GenIntegerComparison(instruction, &IA32OpWriter::Sete);
    case IROpcode::NEi: return GenIntegerComparison(instruction, &IA32OpWriter::Setne);
    case IROpcode::LTi: return GenIntegerComparison(instruction, &IA32OpWriter::Setl);
    case IROpcode::LEi: return GenIntegerComparison(instruction, &IA32OpWriter::Setle);
    // With a NaN the masked status is 0x4400 rather than 0x4000, so EQd gives False and NEd True.
    case IROpcode::EQd: return GenFloatEquality(instruction, &IA32OpWriter::Sete);
    case IROpcode::NEd: return GenFloatEquality(instruction, &IA32OpWriter::Setne);
    case IROpcode::LTd: return GenLTd(instruction);
    case IROpcode::LEd: return GenLEd(instruction);

    case IROpcode::Label: return GenLabel(instruction);
    case IROpcode::Jump: return GenJump(instruction);
    case IROpcode::IfEQi: return GenConditionalJump(instruction, &IA32OpWriter::Je);
    case IROpcode::IfNEi: return GenConditionalJump(instruction, &IA32OpWriter::Jne);
    case IROpcode::IfLTi: return GenConditionalJump(instruction, &IA32OpWriter::Jl);

    // No code yet: PushArguments loads the queued operands at the next call, last one first, and
    // empties the queue. The PutPs of a call must therefore come in argument order, with no other
    // call among them.
    case IROpcode::PutP: return routine_.arguments.push_back(instruction.a);
    case IROpcode::Intrn: return GenIntrn(instruction);
    case IROpcode::Call: return GenCall(instruction);
    case IROpcode::CallPointer: return GenCallPtr(instruction);
    case IROpcode::FuncAddress: return GenFuncAddr(instruction);
    case IROpcode::Catch: return GenCatch(instruction);

    case IROpcode::GetP: return GenGetP(instruction);
    case IROpcode::Rval: return GenRval(instruction);
    case IROpcode::Retrn:
    case IROpcode::Stop: return GenRetrn();
    }
    // Each case returns, so only an opcode without a case gets here. It fails the check and adds
    // no code.
    Verify(false, kUnit, 258);
}

}  // namespace qz
