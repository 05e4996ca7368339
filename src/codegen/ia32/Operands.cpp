// Moving operands between their homes and the registers.
//
//     a global    [address], which the linker fills in
//     a local     [ebp - offset - size]
//     a field     [current object + field base + offset]
//
// Allocating a register reserves nothing. A handler keeps a register that it still needs by leaving it out of the mask
// of every later choice.
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "codegen/ia32/CGIA32.h"

namespace qz {
namespace {

// push imm32; push imm32; fld qword [esp]; add esp, imm32
constexpr uint32_t kDoubleConstantLength = 19;
constexpr int32_t kJumpLength = IA32OpWriter::kOpcodeLength + IA32OpWriter::kFieldLength;

// Bit for bit, so that -0.0 is not 0.0.
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

const CGIA32::FloatMove CGIA32::kLoadSingle = {&IA32OpWriter::FldSingleStack, &IA32OpWriter::FldSingle};
const CGIA32::FloatMove CGIA32::kLoadDouble = {&IA32OpWriter::FldDoubleStack, &IA32OpWriter::FldDouble};
const CGIA32::FloatMove CGIA32::kStoreSingle = {&IA32OpWriter::FstpSingleStack, &IA32OpWriter::FstpSingle};
const CGIA32::FloatMove CGIA32::kStoreDouble = {&IA32OpWriter::FstpDoubleStack, &IA32OpWriter::FstpDouble};

// Gives a register of the mask that holds the operand.
//
// Of the registers that hold it, the first in the order of kAllocatable is taken, or else the value is copied from the
// last.
CGIA32::Register CGIA32::LoadOperand(Operand operand, RegisterMask mask) {
    const RegisterMask holders = routine_.registers.HoldersOf(operand);
    if (RegisterMask usable = holders.Within(mask); !usable.IsEmpty()) {
        StateOf(usable.First()).stamp = ++useClock_;
        return usable.First();
    }

    if (operand->type.Kind() == TypeKind::Boolean) mask = mask.Within(kByteRegisters);
    Register reg = AllocateRegister(mask);
    if (!holders.IsEmpty()) {
        MovLoad(Direct, reg, holders.Last());
    } else {
        if (operand->type.Kind() == TypeKind::Object) NoteDependency(operand->type.ClassName());
        operand->isConstant ? LoadConstant(reg, operand) : LoadVariable(reg, *operand->owner, mask);
    }
    routine_.registers.AddHolder(reg, operand);
    return reg;
}

void CGIA32::LoadConstant(Register reg, Operand constant) {
    switch (constant->type.Kind()) {
    case TypeKind::None:
    case TypeKind::Single:
    case TypeKind::Double:
    case TypeKind::Array:
    case TypeKind::Reference: Verify(false, kUnit, 499); return;
    case TypeKind::String:
        AddSymbolFixup(FixupKind::StringConstant, constant->value.text, kOpcodeAndModRMLength);
        return MovLoadDisp(Indirect, reg, kAbsolute, 0);
    default: return MovImm(reg, constant->value.AsInteger());
    }
}

void CGIA32::LoadVariable(Register reg, const SymbolEntry& variable, RegisterMask mask) {
    switch (variable.scopeKind) {
    case ScopeKind::Global:
        AddGlobalFixup(variable, kOpcodeAndModRMLength);
        return MovLoadDisp(Indirect, reg, kAbsolute, 0);
    case ScopeKind::Routine: return MovLoadDisp(Displaced, reg, ebp, FrameDisplacement(variable));
    case ScopeKind::Class:
        // With no other register to be had, the object passes through the one that the field is bound for.
        RegisterMask others = mask.Without({reg});
        Register object = LoadCurrentObject(others.IsEmpty() ? mask : others, 535);
        if (object == reg) routine_.registers.Forget(reg);
        return MovLoadDisp(Displaced, reg, object, FieldDisplacement(variable));
    }
}

void CGIA32::StoreOperand(Register reg, Operand operand) {
    if (!Verify(!operand->isConstant, kUnit, 566) || !Verify(!IsFloat(operand), kUnit, 581)) return;

    for (RegisterMask holders = routine_.registers.HoldersOf(operand); !holders.IsEmpty();) {
        const Register held = holders.First();
        routine_.registers.Forget(held);
        holders = holders.Without({held});
    }
    routine_.registers.AddHolder(reg, operand);

    const SymbolEntry& variable = *operand->owner;
    switch (variable.scopeKind) {
    case ScopeKind::Global: return MovStore(Indirect, reg, LoadGlobalAddress(variable, kAnyRegister.Without({reg})));
    case ScopeKind::Routine: return MovStoreDisp(Displaced, reg, ebp, FrameDisplacement(variable));
    case ScopeKind::Class: return StoreField(reg, variable);
    }
}

// A Boolean field is stored as a byte and loaded as a word. Objects start zeroed, so the other three bytes stay 0.
void CGIA32::StoreField(Register reg, const SymbolEntry& field) {
    const Move& store = IsBooleanField(&field.operand) ? kStoreByte : kStoreWord;
    if (!Verify(store.registers.Contains(reg), kUnit, 625)) return;
    Register object = LoadCurrentObject(kAnyRegister.Without({reg}), 618);
    (this->*store.displaced)(Displaced, reg, object, FieldDisplacement(field));
}

CGIA32::Register CGIA32::LoadGlobalAddress(const SymbolEntry& global, RegisterMask mask) {
    Register address = AllocateRegister(mask);
    AddGlobalFixup(global, kOpcodeLength);
    MovImm(address, 0);
    return address;
}

CGIA32::Register CGIA32::LoadCurrentObject(RegisterMask mask, int checkLine) {
    return Verify(currentObject_ != NilOperand, kUnit, checkLine) ? LoadOperand(currentObject_, mask) : eax;
}

// Pushes the operand on the x87 stack.
void CGIA32::LoadFloat(Operand operand) {
    if (!Verify(IsFloat(operand), kUnit, 873)) return;
    operand->isConstant ? LoadFloatConstant(operand) : MoveFloat(FloatLoadFor(operand), *operand->owner, 919);
}

//     push <pattern>      of a Single, whose one store the load is served from
//     fld  dword [esp]
//     add  esp, 4
void CGIA32::LoadFloatConstant(Operand constant) {
    if (constant->type.Kind() == TypeKind::Double) return LoadDoubleConstant(constant->value.number);
    PushImm(constant->value.AsInteger());
    FldSingleStack(Indirect, esp);
    AddImm(Direct, esp, StorageSize(constant->type));
}

// The processor cannot serve an 8-byte load from the two 4-byte stores that have just written its bytes, and waits
// until they reach the cache; so no Double goes through the stack that way. Each form loads exactly the bits that the
// constant holds, a NaN's included, as the x87 would load them from anywhere.
//
//            fldz | fldz; fchs | fld1                +0.0, -0.0, 1.0
//            push <n>; fild dword [esp]; add esp, 4  a whole number n of 32 bits, served from its one store
//            fld  dword | qword [constant]           any other: as a Single where one holds it exactly
//            jmp  done                               over its bytes, or over a rest longer than a jump
//     constant:
//            <its 4 or 8 bytes>
//            nop...
//     done:
//
// Every form takes 19 bytes, as many as push <high word>; push <low word>; fld qword [esp]; add esp, 8 would, so that
// the length of the code never depends on a constant's value.
void CGIA32::LoadDoubleConstant(uint64_t bits) {
    const uint32_t end = CodeOffset() + kDoubleConstantLength;
    const double value = std::bit_cast<double>(bits);
    if (value == 0) {
        Fldz();
        if (std::signbit(value)) Fchs();
    } else if (bits == std::bit_cast<uint64_t>(1.0)) {
        Fld1();
    } else if (std::optional<int32_t> whole = ExactInteger(value)) {
        PushImm(*whole);
        FildStack(Indirect, esp);
        AddImm(Direct, esp, sizeof *whole);
    } else if (std::optional<uint32_t> single = ExactSingle(value)) {
        return LoadFromCode(kLoadSingle, {*single}, end);
    } else {
        return LoadFromCode(kLoadDouble, {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)}, end);
    }
    PadTo(end);
}

// The bytes lie in the code, which nothing writes once it is linked, so the load never waits for a store.
void CGIA32::LoadFromCode(const FloatMove& load, std::initializer_list<uint32_t> words, uint32_t end) {
    AddSymbolFixup(FixupKind::CodeAddress, {}, kOpcodeAndModRMLength);
    (this->*load.displaced)(Indirect, kAbsolute, kFieldLength + kJumpLength);
    Jmp(end - (CodeOffset() + kJumpLength));
    for (uint32_t word : words) Emit32(word);
    PadTo(end);
}

// A taken jump costs the processor about as much as a few nops: nops fill a rest no longer than a jump, and a jump
// skips a longer one.
void CGIA32::PadTo(uint32_t end) {
    if (end - CodeOffset() > kJumpLength) Jmp(end - (CodeOffset() + kJumpLength));
    while (CodeOffset() < end) Nop();
}

std::optional<int32_t> CGIA32::ExactInteger(double value) {
    if (!(value >= INT32_MIN && value <= INT32_MAX)) return std::nullopt;
    const auto whole = static_cast<int32_t>(value);
    return Same(static_cast<double>(whole), value) ? std::optional(whole) : std::nullopt;
}

// Only a normal Single or an infinity. That leaves out a NaN, whose payload a conversion need not carry, and a Single
// too small for its exponent, whose load the processor may take the slow way, while the same value as a Double is
// normal.
std::optional<uint32_t> CGIA32::ExactSingle(double value) {
    const double magnitude = std::fabs(value);
    if (!std::isinf(value) &&
        !(magnitude >= std::numeric_limits<float>::min() && magnitude <= std::numeric_limits<float>::max()))
        return std::nullopt;
    const auto single = static_cast<float>(value);
    return Same(single, value) ? std::optional(std::bit_cast<uint32_t>(single)) : std::nullopt;
}

// Pops st(0) into the operand, and so rounds it to the operand's type.
void CGIA32::StoreFloat(Operand operand) {
    if (!Verify(IsFloat(operand), kUnit, 943) || !Verify(!operand->isConstant, kUnit, 944)) return;
    MoveFloat(FloatStoreFor(operand), *operand->owner, 970);
}

void CGIA32::MoveFloat(const FloatMove& move, const SymbolEntry& variable, int checkLine) {
    switch (variable.scopeKind) {
    case ScopeKind::Global: return (this->*move.indirect)(Indirect, LoadGlobalAddress(variable, kAnyRegister));
    case ScopeKind::Routine: return (this->*move.displaced)(Displaced, ebp, FrameDisplacement(variable));
    case ScopeKind::Class:
        return (this->*move.displaced)(Displaced, LoadCurrentObject(kAnyRegister, checkLine),
                                       FieldDisplacement(variable));
    }
}

// The first free register of the mask, or else the one whose value was reused longest ago.
CGIA32::Register CGIA32::AllocateRegister(RegisterMask mask) {
    mask = mask.Without(reserved_);
    std::optional<Register> choice;
    if (RegisterMask free = mask.Within(kAnyRegister).Within(routine_.registers.Free()); !free.IsEmpty()) {
        choice = free.First();
    } else {
        for (Register reg : kAllocatable) {
            if (!mask.Contains(reg)) continue;
            if (!choice || StateOf(reg).stamp < StateOf(*choice).stamp) choice = reg;
        }
    }
    if (!Verify(choice.has_value(), kUnit, 838)) return eax;
    ClearRegister(*choice);
    return *choice;
}

// For a register that is about to be overwritten.
void CGIA32::ClearRegister(Register reg) {
    routine_.registers.Forget(reg);
    StateOf(reg).inUse = true;
}

void CGIA32::ForgetRegisters() { routine_.registers.ForgetAll(); }

bool CGIA32::IsBooleanField(Operand operand) {
    return operand->type.Kind() == TypeKind::Boolean && !operand->isConstant &&
           operand->owner->scopeKind == ScopeKind::Class;
}

const CGIA32::FloatMove& CGIA32::FloatLoadFor(Operand operand) {
    return operand->type.Kind() == TypeKind::Double ? kLoadDouble : kLoadSingle;
}

const CGIA32::FloatMove& CGIA32::FloatStoreFor(Operand operand) {
    return operand->type.Kind() == TypeKind::Double ? kStoreDouble : kStoreSingle;
}

}  // namespace qz
