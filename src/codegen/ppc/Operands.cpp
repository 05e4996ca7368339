// Moving operands between their homes and the registers.
//
//     a global    d(r2), where the linker fills in d
//     a local     d(r1), where d is completed with the frame; far into a large one, d(r11) after addis r11, r1
//     a field     (field base + offset)(current object); far into a large object, d(r11) after addis r11, object
//
// Allocating a register reserves nothing, so a handler loads all its operands first. Their registers are then the most
// recently used, and the last to be taken.
#include <utility>

#include "codegen/ppc/CGPPC.h"

namespace qz {

const CGPPC::Move CGPPC::kLoadWord = {Bank::General, &PPCOpWriter::Lwz, &PPCOpWriter::Lwzx};
const CGPPC::Move CGPPC::kLoadByte = {Bank::General, &PPCOpWriter::Lbz, &PPCOpWriter::Lbzx};
const CGPPC::Move CGPPC::kLoadSingle = {Bank::Floating, &PPCOpWriter::Lfs, &PPCOpWriter::Lfsx};
const CGPPC::Move CGPPC::kLoadDouble = {Bank::Floating, &PPCOpWriter::Lfd, &PPCOpWriter::Lfdx};
const CGPPC::Move CGPPC::kStoreWord = {Bank::General, &PPCOpWriter::Stw, &PPCOpWriter::Stwx};
const CGPPC::Move CGPPC::kStoreByte = {Bank::General, &PPCOpWriter::Stb, &PPCOpWriter::Stbx};
const CGPPC::Move CGPPC::kStoreSingle = {Bank::Floating, &PPCOpWriter::Stfs, &PPCOpWriter::Stfsx};
const CGPPC::Move CGPPC::kStoreDouble = {Bank::Floating, &PPCOpWriter::Stfd, &PPCOpWriter::Stfdx};

// Gives a register that holds the operand: a floating one for a Single or a Double.
CGPPC::Register CGPPC::LoadOperand(Operand operand) {
    RegisterFile& file = FileOf(BankOf(operand));
    for (Register reg = kRegisterCount - 1; reg >= file.lowestAllocatable; --reg) {
        if (!file.states[reg].Holds(operand)) continue;
        file.states[reg].stamp = ++routine_.useClock;
        return reg;
    }

    Register reg = AllocateRegister(BankOf(operand));
    operand->isConstant ? LoadConstant(reg, operand) : LoadVariable(reg, *operand->owner);

    // A field's object may have passed through the same register.
    file.states[reg].Forget();
    AddHolder(file.states[reg], operand);
    return reg;
}

void CGPPC::LoadConstant(Register reg, Operand constant) {
    const ConstantValue& value = constant->value;
    switch (constant->type.Kind()) {
    case TypeKind::None: Verify(false, kUnit, 762); return;
    case TypeKind::String: return LoadString(reg, value.text);
    case TypeKind::Single: StoreScratchWord(value.number, kScratchLow); return Lfs(reg, r1, kScratchLow);
    case TypeKind::Double:
        StoreScratchWord(value.number >> 32, kScratchHigh);
        StoreScratchWord(value.number, kScratchLow);
        return Lfd(reg, r1, kScratchHigh);
    default: return LoadInteger(reg, value.AsInteger());
    }
}

void CGPPC::LoadInteger(Register reg, int32_t value) {
    if (std::in_range<int16_t>(value)) return Li(reg, value);
    Lis(reg, value >> 16);
    Ori(reg, reg, value);
}

void CGPPC::LoadString(Register reg, const CountedString& text) {
    AddSymbolFixup(FixupKind::StringConstant, text, 0);
    if (!options_.longStringOffsets) return Lwz(reg, r2, 0);
    Lis(reg, 0);
    Ori(reg, reg, 0);
    Lwzx(reg, reg, r2);
}

void CGPPC::StoreScratchWord(uint32_t word, int32_t displacement) {
    Lis(r0, word >> 16);
    if (word & kImmediateMask) Ori(r0, r0, word);
    Stw(r0, r1, displacement);
}

void CGPPC::LoadVariable(Register reg, const SymbolEntry& variable) {
    const TypeKind kind = variable.Type().Kind();
    if (!Verify(kind != TypeKind::None, kUnit, 833)) return;
    if (kind == TypeKind::Object) NoteDependency(variable.Type().ClassName());
    EmitMove(LoadFor(kind), reg, AddressOf(variable));
}

void CGPPC::StoreOperand(Register reg, Operand operand) {
    const TypeKind kind = operand->type.Kind();
    if (!Verify(!operand->isConstant, kUnit, 868) || !Verify(kind != TypeKind::None, kUnit, 965)) return;

    RegisterFile& file = FileOf(BankOf(operand));
    for (RegisterState& state : file.states) {
        if (state.Holds(operand)) state.Forget();
    }

    // stfs does not round, and the register keeps digits that the Single has lost, so it cannot stand in for it.
    if (kind == TypeKind::Single) {
        ClearRegister(file.states[reg]);
        Frsp(f0, reg);
        reg = f0;
    } else {
        AddHolder(file.states[reg], operand);
    }
    EmitMove(StoreFor(kind), reg, AddressOf(*operand->owner));
}

// For the very next instruction, which is noted as the one to complete.
CGPPC::Address CGPPC::AddressOf(const SymbolEntry& variable) {
    if (variable.scopeKind == ScopeKind::Class) return AddressOfField(variable);
    if (variable.scopeKind == ScopeKind::Global) {
        AddGlobalFixup(variable, 0);
        return {r2, 0};
    }
    return FrameAddress(ProvisionalDisplacement(variable));
}

CGPPC::Address CGPPC::AddressOfField(const SymbolEntry& field) {
    Register object = LoadOperand(currentObject_);
    return Reach(object, FieldDisplacement(field), r11);
}

// For the very next instruction, when the displacement is known now. One beyond the reach of an instruction takes
// its high half into the given register first:
//
//     addis high, base, <high half>
//     lwz   rD, <low half>(high)
CGPPC::Address CGPPC::Reach(Register base, int32_t displacement, Register high) {
    if (std::in_range<int16_t>(displacement)) return {base, displacement};
    Addis(high, base, HighHalf(displacement));
    return {high, static_cast<int16_t>(displacement)};
}

void CGPPC::EmitMove(const Move& move, Register reg, Address address) {
    (this->*move.displaced)(reg, address.base, address.displacement);
}

// The highest free register, or else the one that was of use longest ago. It counts as used, and so is saved, only once
// it is given a holder or cleared.
CGPPC::Register CGPPC::AllocateRegister(Bank bank) {
    RegisterFile& file = FileOf(bank);
    Register oldest = kRegisterCount - 1;
    for (Register reg = oldest; reg >= file.lowestAllocatable; --reg) {
        if (file.states[reg].IsFree()) return reg;
        if (file.states[reg].stamp < file.states[oldest].stamp) oldest = reg;
    }
    file.states[oldest].Forget();
    return oldest;
}

void CGPPC::AddHolder(RegisterState& state, Operand operand) {
    state.AddHolder(operand);
    state.stamp = ++routine_.useClock;
}

// For a register that is written, but holds no operand afterwards.
void CGPPC::ClearRegister(RegisterState& state) {
    state.Forget();
    state.inUse = true;
}

void CGPPC::ForgetRegisters() {
    for (RegisterState& state : routine_.general.states) state.Forget();
    for (RegisterState& state : routine_.floating.states) state.Forget();
}

const CGPPC::Move& CGPPC::LoadFor(TypeKind kind) {
    if (IsFloating(kind)) return kind == TypeKind::Double ? kLoadDouble : kLoadSingle;
    return kind == TypeKind::Boolean ? kLoadByte : kLoadWord;
}

const CGPPC::Move& CGPPC::StoreFor(TypeKind kind) {
    if (IsFloating(kind)) return kind == TypeKind::Double ? kStoreDouble : kStoreSingle;
    return kind == TypeKind::Boolean ? kStoreByte : kStoreWord;
}

}  // namespace qz
