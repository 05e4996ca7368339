// Copying a value, taking a variable's address, and reading and writing through an address.
#include "codegen/ia32/CGIA32.h"

namespace qz {
namespace {

// Generates copies, address-taking and access through pointers. Floating values go by way of
// st(0), others through a cached general register, and StoreOperand or StoreFloat then puts a
// result in its home. Peeks and pokes share two helpers that choose the form of address from the
// offset: absent, constant or variable. A register about to be changed is first dropped from the
// cache, and a poke ends by forgetting the values it may have overwritten.
bool IsIntegerOrAbsent(Operand offset) { return offset == NilOperand || offset->type.Kind() == TypeKind::Integer; }

}  // namespace

const CGIA32::Move CGIA32::kLoadWord = {kAnyRegister, &IA32OpWriter::MovLoad, &IA32OpWriter::MovLoadDisp,
                                        &IA32OpWriter::MovLoadIndexed};
// Only these four registers have a low byte that 32-bit code can name. The encodings that esi and
// edi would need mean dh and bh.
const CGIA32::Move CGIA32::kLoadByte = {kByteRegisters, &IA32OpWriter::MovLoadByte, &IA32OpWriter::MovLoadByteDisp,
                                        &IA32OpWriter::MovLoadByteIndexed};
// Stores too take the value's register before the pointer's, so MoveThroughPointer serves both
// directions.
const CGIA32::Move CGIA32::kStoreWord = {kAnyRegister, &IA32OpWriter::MovStore, &IA32OpWriter::MovStoreDisp,
                                         &IA32OpWriter::MovStoreIndexed};
const CGIA32::Move CGIA32::kStoreByte = {kByteRegisters, &IA32OpWriter::MovStoreByte, &IA32OpWriter::MovStoreByteDisp,
                                         &IA32OpWriter::MovStoreByteIndexed};

void CGIA32::GenStore(const IRInstruction& instruction) {
    if (IsFloat(instruction.a)) {
        LoadFloat(instruction.a);
        StoreFloat(instruction.c);
        return;
    }

    // Even a Boolean can lie in esi or edi, as one does that has just been cleared with the Integer zero.
    Register value = LoadOperand(instruction.a, IsBooleanField(instruction.c) ? kByteRegisters : kAnyRegister);
    StoreOperand(value, instruction.c);
}

void CGIA32::GenRef(const IRInstruction& instruction) {
    // A constant has no owner whose address could be taken.
    if (Verify(!instruction.a->isConstant, kUnit, 1163))
        StoreOperand(LoadAddress(*instruction.a->owner), instruction.c);
}

CGIA32::Register CGIA32::LoadAddress(const SymbolEntry& variable) {
    if (variable.scopeKind == ScopeKind::Global) return LoadGlobalAddress(variable, kAnyRegister);
    if (variable.scopeKind == ScopeKind::Routine) {
        Register address = AllocateRegister();
        // Locals lie below ebp: one at offset 8 that takes 4 bytes is at ebp - 12.
        Lea(Displaced, address, ebp, FrameDisplacement(variable));
        return address;
    }

    Register object = LoadCurrentObject(kAnyRegister, 1183);
    // The addition turns the object's address into the field's. If the cache still listed the
    // register as the object, later field accesses would start from the wrong place.
    ClearRegister(object);
    AddImm(Direct, object, FieldDisplacement(variable));
    return object;
}

void CGIA32::GenPeek(const IRInstruction& instruction, const Move& load, int checkLine) {
    if (!Verify(!instruction.b->isConstant || IsIntegerOrAbsent(instruction.b), kUnit, checkLine)) return;

    Register pointer = LoadOperand(instruction.a);
    // Kept apart from the pointer, which the xor below would otherwise wipe out before it is used.
    Register value = AllocateRegister(load.registers.Without({pointer}));
    // A byte load leaves the upper 24 bits alone: 0x41 read into a register with 0x12345678 would
    // give 0x12345641. The test is by address, so a copy of kLoadByte would not pass it.
    if (&load == &kLoadByte) Xor(Direct, value, value);
    MoveThroughPointer(load, value, pointer, instruction.b);
    StoreOperand(value, instruction.c);
}

void CGIA32::GenPoke(const IRInstruction& instruction, const Move& store) {
    Register value = LoadOperand(instruction.a, store.registers);
    Register pointer = LoadOperand(instruction.c, kAnyRegister.Without({value}));
    MoveThroughPointer(store, value, pointer, instruction.b);
    // Must follow the move, because loading the value or the pointer can itself cache a global or
    // field that the poke then changes.
    ForgetPokedValues();
}

void CGIA32::GenPeekFloat(const IRInstruction& instruction, const FloatMove& load, int checkLine) {
    MoveFloatThroughPointer(load, instruction.a, instruction.b, checkLine);
    StoreFloat(instruction.c);
}

void CGIA32::GenPokeFloat(const IRInstruction& instruction, const FloatMove& store, int checkLine) {
    LoadFloat(instruction.a);
    MoveFloatThroughPointer(store, instruction.c, instruction.b, checkLine);
    ForgetPokedValues();
}

void CGIA32::MoveThroughPointer(const Move& move, Register reg, Register pointer, Operand offset) {
    if (offset == NilOperand) return (this->*move.indirect)(Indirect, reg, pointer);
    if (offset->isConstant) return (this->*move.displaced)(Displaced, reg, pointer, offset->value.AsInteger());

    // By now reg holds the value to store, or the zero that a byte load relies on, so the index
    // must not land there.
    Register index = LoadOperand(offset, kAnyRegister.Without({reg, pointer}));
    (this->*move.indexed)(Indirect, reg, kIndexed, Scale::x1, index, pointer);
}

void CGIA32::MoveFloatThroughPointer(const FloatMove& move, Operand address, Operand offset, int checkLine) {
    if (!Verify(IsIntegerOrAbsent(offset), kUnit, checkLine)) return;

    Register pointer = LoadOperand(address);
    if (offset == NilOperand) return (this->*move.indirect)(Indirect, pointer);
    if (offset->isConstant) return (this->*move.displaced)(Displaced, pointer, offset->value.AsInteger());

    Register index = LoadOperand(offset, kAnyRegister.Without({pointer}));
    // FloatMove has no indexed form, so the sum is made in the pointer's own register. Uncached
    // first, it can't be taken for the plain address later, which is still in its home.
    ClearRegister(pointer);
    Add(Direct, pointer, index);
    (this->*move.indirect)(Indirect, pointer);
}

// A ByRef parameter can point at any global or field, and Self.x is the field that the bare x names. The address of a
// local is only ever given to a callee, and a call forgets everything.
void CGIA32::ForgetPokedValues() { routine_.registers.ForgetGlobalsAndFields(); }

}  // namespace qz
