// The run-time routines that the IR calls by number, with Intrn. The generators turn each number into the routine's
// name, and the linker binds that name.
#pragma once

#include "core/SimpleVector.h"
#include "frontend/model/InterRep.h"

namespace qz {

enum class IntrinsicId : int32_t {
    None,
    Init,
    Exit,
    StringCompare,
    AddString,
    LockString,
    UnlockString,
    LockUnlockStrings,
    StringToPString,
    StringToCString,
    StringToOSType,
    ShortToInteger,
    LockObject,
    UnlockObject,
    LockUnlockObjects,
    NewObject,
    NewClass,
    NewVtable,
    ObjectIsA,
    CheckCast,
    LookupInterfaceVtable,
    VariantToInt,
    VariantToColor,
    VariantToDouble,
    VariantToObject,
    VariantToString,
    VariantToBoolean,
    IntToVariant,
    ColorToVariant,
    DoubleToVariant,
    ObjectToVariant,
    StringToVariant,
    BooleanToVariant,
    VariantIsA,
    VariantTypecast,
    Yield,
    CreateArray,
    LockArray,
    UnlockArray,
    LockUnlockArrays,
    SwapArrays,
    FindArrayElement,
    RemoveArrayElement,
    InsertArrayElement,
    Ubound,
    Ubound2Param,
    SortIntegerArray,
    SortFloatArray,
    SortStringArray,
    CheckStack,
    NilObject,
    RaiseException,
    ReraiseException,
    UnhandledException,
    ReadColorRed,
    ReadColorGreen,
    ReadColorBlue,
    ReadColorHue,
    ReadColorSaturation,
    ReadColorValue,
    ReadColorCyan,
    ReadColorMagenta,
    ReadColorYellow,
    DebugEntry,
    DisableAutoWaitCursor,
    EnableAutoWaitCursor,
};

constexpr int kIntrinsicCount = static_cast<int>(IntrinsicId::EnableAutoWaitCursor) + 1;

// The routines' names, indexed by id. None has the empty name.
const SimpleVector<CountedString>& IntrinsicNames();

// The first operand of an Intrn.
Operand IntrinsicOperand(IntrinsicId id);

// Whether an exception can come out of the routine. The PowerPC generator gives only such calls a landing block.
bool IntrinsicFlag(IntrinsicId id);

}  // namespace qz
