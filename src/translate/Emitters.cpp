/*
 * Appends the instructions that read, write, count and clear stored values to a code block
 * supplied by the caller, so the order of calls is the order of the emitted instructions. A single
 * table gives each kind its opcodes and counting routines, and the peeks, pokes, locks and unlocks
 * look there. EmitClear builds on them, and sets the old value aside before releasing it where a
 * destructor could run. Two further helpers stand in for missing values and find the class of an
 * Object.
 */
#include "translate/Emitters.h"

#include <algorithm>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/SymbolUtilities.h"

namespace qz {
namespace {

// How a value of each kind that a script can store is read, written and counted.
struct Storage {
    TypeKind kind;
    IROpcode peek;
    IROpcode poke;
    IntrinsicId lock = IntrinsicId::None;
    IntrinsicId unlock = IntrinsicId::None;
};

constexpr Storage kStorage[] = {
    {TypeKind::Boolean, IROpcode::PeekB, IROpcode::PokeB},
    {TypeKind::Integer, IROpcode::PeekI, IROpcode::PokeI},
    {TypeKind::Color, IROpcode::PeekI, IROpcode::PokeI},
    {TypeKind::Single, IROpcode::PeekF, IROpcode::PokeF},
    {TypeKind::Double, IROpcode::PeekD, IROpcode::PokeD},
    {TypeKind::String, IROpcode::PeekS, IROpcode::PokeS, IntrinsicId::LockString, IntrinsicId::UnlockString},
    {TypeKind::Object, IROpcode::PeekO, IROpcode::PokeO, IntrinsicId::LockObject, IntrinsicId::UnlockObject},
    {TypeKind::Array, IROpcode::PeekO, IROpcode::PokeO, IntrinsicId::LockArray, IntrinsicId::UnlockArray},
};

// Every other kind is a word that nothing counts.
constexpr Storage kWord = {TypeKind::Address, IROpcode::PeekI, IROpcode::PokeI};

// Address, for example, has no row and gets kWord: PeekI, PokeI and no counting.
const Storage& StorageOf(TypeKind kind) {
    const Storage* row = std::ranges::find(kStorage, kind, &Storage::kind);
    return row == std::end(kStorage) ? kWord : *row;
}

// None marks a kind without counting, so callers need not test the kind first.
void EmitCounting(IntrinsicId routine, const Value& value, const Value& code) {
    if (routine != IntrinsicId::None) code->EmitIntrinsic(routine, {value});
}

}  // namespace

Value RequireValue(const Value& value, CompileError error) {
    if (value) return value;
    if (!CurrentCompilerContext().errorFound) ReportErrorAtCurrentLine(error);
    return NewCode();
}

ClassDeclaration* ClassOf(const DataType& type) {
    if (type.ValueKind() != TypeKind::Object) return nullptr;
    return CurrentCompilerContext().CurrentDeclarations().FindClass(type.ClassName());
}

IntrinsicId UnlockIntrinsic(TypeKind kind) { return StorageOf(kind).unlock; }

void EmitLock(const Value& value, const Value& code) {
    EmitCounting(StorageOf(value->GetType().Kind()).lock, value, code);
}

void EmitUnlock(const Value& value, const Value& code) {
    EmitCounting(UnlockIntrinsic(value->GetType().Kind()), value, code);
}

// A String:   Unlock variable        The others:   old = variable
//             variable = 0                         variable = 0
//                                                  Unlock old
void EmitClear(const Value& variable, const Value& code) {
    TypeKind kind = variable->GetType().Kind();
    if (kind == TypeKind::String) {
        // Unlocking a String runs no script, so nothing can read the variable before it becomes 0.
        EmitUnlock(variable, code);
        code->EmitCopy(IntegerZero, variable);
    } else if (ReleaseMayRunScript(kind)) {
        Value old = EmitSetAside(variable, code);
        code->EmitCopy(IntegerZero, variable);
        // old is an Address, for which EmitUnlock would emit nothing, so the routine is picked by
        // the variable's kind.
        code->EmitIntrinsic(UnlockIntrinsic(kind), {old});
    }
}

Value EmitSetAside(const Value& location, const Value& code) {
    // Declared as Address so that nothing counts it: the reference moves here without a lock, and
    // the caller must emit one unlock for it.
    Value old = DeclareTemporary(TypeKind::Address, Concatenate("unlock:", location->GetText()));
    if (location->GetType().IsReference()) {
        EmitPeek(location, old, code);
    } else {
        code->EmitCopy(location, old);
    }
    return old;
}

void EmitPeek(const Value& reference, const Value& result, const Value& code) {
    // ValueKind is the kind of what is referred to, so a reference to a Double is read with PeekD.
    code->Emit(StorageOf(reference->GetType().ValueKind()).peek, reference, NilOperand, result);
}

void EmitPoke(const Value& value, const Value& reference, const Value& code) {
    // The reference picks the opcode, not the value, so the value must already be of the target's
    // kind.
    code->Emit(StorageOf(reference->GetType().ValueKind()).poke, value, NilOperand, reference);
}

}  // namespace qz
