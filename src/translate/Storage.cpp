#include "translate/Storage.h"

#include <algorithm>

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

const Storage& StorageOf(TypeKind kind) {
    const Storage* row = std::ranges::find(kStorage, kind, &Storage::kind);
    return row == std::end(kStorage) ? kWord : *row;
}

constexpr bool ReleaseMayRunScript(TypeKind kind) { return IsCounted(kind) && kind != TypeKind::String; }

void EmitCounting(IntrinsicId routine, const Value& value, const Value& code) {
    if (routine != IntrinsicId::None) code->EmitIntrinsic(routine, {value});
}

}  // namespace

void EmitLock(const Value& value, const Value& code) {
    EmitCounting(StorageOf(value->GetType().Kind()).lock, value, code);
}

void EmitUnlock(const Value& value, const Value& code) {
    EmitCounting(StorageOf(value->GetType().Kind()).unlock, value, code);
}

// A String:   Unlock variable        The others:   old = variable
//             variable = 0                         variable = 0
//                                                  Unlock old
void EmitClear(const Value& variable, const Value& code, const Value& scratch) {
    TypeKind kind = variable->GetType().Kind();
    if (kind == TypeKind::String) {
        EmitUnlock(variable, code);
        code->EmitCopy(IntegerZero, variable);
    } else if (ReleaseMayRunScript(kind)) {
        if (scratch) code->EmitCopy(variable, scratch);
        Value old = scratch ? scratch : EmitSetAside(variable, code);
        code->EmitCopy(IntegerZero, variable);
        code->EmitIntrinsic(StorageOf(kind).unlock, {old});
    }
}

void ReleaseTemporary(const Value& temporary, const Value& code) {
    if (temporary && !temporary->GetType().IsArray()) EmitClear(temporary, code);
}

Value EmitSetAside(const Value& location, const Value& code) {
    Value old = DeclareAddress(Concatenate("unlock:", location->GetText()));
    if (location->GetType().IsReference()) {
        EmitPeek(location, old, code);
    } else {
        code->EmitCopy(location, old);
    }
    return old;
}

void EmitPeek(const Value& reference, const Value& result, const Value& code) {
    code->Emit(StorageOf(reference->GetType().ValueKind()).peek, reference, NilOperand, result);
}

void EmitPoke(const Value& value, const Value& reference, const Value& code) {
    code->Emit(StorageOf(reference->GetType().ValueKind()).poke, value, NilOperand, reference);
}

// The temporary may still hold what an earlier pass read. A destructor could move the location, so an Object or an
// array is given back only once the new one is in hand:
//
//     a String:   Unlock result                 the others:   old = result
//                 result = Peek reference                     result = Peek reference
//                 Lock result                                 Lock result
//                                                             Unlock old
Value EmitDereference(const Value& reference, const Value& code) {
    DataType type = reference->GetType().TargetType();
    Value result = DeclareTemporary(type, Concatenate("Peek(", reference->GetText(), ")"));

    Value old;
    if (ReleaseMayRunScript(type.Kind())) {
        old = EmitSetAside(result, code);
    } else {
        EmitUnlock(result, code);
    }
    EmitPeek(reference, result, code);
    EmitLock(result, code);
    if (old) code->EmitIntrinsic(StorageOf(type.Kind()).unlock, {old});
    return result;
}

Value DeclareAddress(const CountedString& name) { return DeclareTemporary(TypeKind::Address, name); }

Value EmitLoadAddress(const Value& base, int32_t offset, const CountedString& name, const Value& code) {
    Value address = DeclareAddress(name);
    code->Emit(IROpcode::PeekI, base, IntegerOperand(offset), address);
    return address;
}

}  // namespace qz
