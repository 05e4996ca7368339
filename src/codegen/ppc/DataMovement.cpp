// Copying a value, taking a variable's address, and reading and writing through an address.
#include "codegen/ppc/CGPPC.h"

namespace qz {

void CGPPC::GenStore(const IRInstruction& instruction) { StoreOperand(LoadOperand(instruction.a), instruction.c); }

void CGPPC::GenRef(const IRInstruction& instruction) {
    if (!Verify(!instruction.a->isConstant, kUnit, 1455)) return;
    const SymbolEntry& variable = *instruction.a->owner;
    if (!Verify(variable.scopeKind != ScopeKind::Class || currentObject_ != NilOperand, kUnit, 1470)) return;

    auto [base, displacement] = AddressOf(variable);
    Register address = AllocateRegister(Bank::General);
    La(address, base, displacement);
    StoreOperand(address, instruction.c);
}

void CGPPC::GenPeek(const IRInstruction& instruction, const Move& load) {
    StoreOperand(Peek(instruction, load), instruction.c);
}

// Any byte but 0 is True.
void CGPPC::GenPeekB(const IRInstruction& instruction) {
    Register value = Peek(instruction, kLoadByte);
    Cmpwi(cr0, value, 0);
    ReadCondition(value, kNotEqual);
    StoreOperand(value, instruction.c);
}

// The address may be that of a variable which a register holds.
void CGPPC::GenPoke(const IRInstruction& instruction, const Move& store) {
    Register value = LoadOperand(instruction.a);
    Register pointer = LoadOperand(instruction.c);
    MoveThroughPointer(store, value, pointer, instruction.b, LoadIndex(instruction.b));
    ForgetRegisters();
}

// Gives the register that has been read into.
CGPPC::Register CGPPC::Peek(const IRInstruction& instruction, const Move& load) {
    Register pointer = LoadOperand(instruction.a);
    std::optional<Register> index = LoadIndex(instruction.b);
    Register value = AllocateRegister(load.bank);
    MoveThroughPointer(load, value, pointer, instruction.b, index);
    return value;
}

// Nothing for a constant offset that can stand in the instruction itself.
std::optional<CGPPC::Register> CGPPC::LoadIndex(Operand offset) {
    if (offset == NilOperand) return r0;
    const int32_t bytes = offset->value.AsInteger();
    if (offset->isConstant && bytes >= INT16_MIN && bytes < INT16_MAX) return std::nullopt;
    return LoadOperand(offset);
}

void CGPPC::MoveThroughPointer(const Move& move, Register reg, Register pointer, Operand offset,
                               std::optional<Register> index) {
    index ? (this->*move.indexed)(reg, *index, pointer) : EmitMove(move, reg, {pointer, offset->value.AsInteger()});
}

}  // namespace qz
