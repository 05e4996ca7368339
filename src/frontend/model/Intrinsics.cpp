#include "frontend/model/Intrinsics.h"

#include <algorithm>
#include <array>

namespace qz {
namespace {

using enum IntrinsicId;

constexpr bool kQuiet = false;
constexpr bool kMayRaise = true;

struct Intrinsic {
    IntrinsicId id;
    const char* name;
    bool mayRaise;
};

constexpr Intrinsic kIntrinsics[kIntrinsicCount] = {
    {None, "", kQuiet},
    {Init, "RuntimeInit", kQuiet},
    {Exit, "RuntimeExit", kQuiet},
    {StringCompare, "RuntimeStringCompare", kQuiet},
    {AddString, "RuntimeAddString", kQuiet},
    {LockString, "RuntimeLockString", kQuiet},
    {UnlockString, "RuntimeUnlockString", kQuiet},
    {LockUnlockStrings, "RuntimeLockUnlockStrings", kQuiet},
    {StringToPString, "StringToPString", kQuiet},
    {StringToCString, "StringToCString", kQuiet},
    {StringToOSType, "StringToOSType", kQuiet},
    {ShortToInteger, "RuntimeShortToInteger", kQuiet},
    {LockObject, "RuntimeLockObject", kQuiet},
    {UnlockObject, "RuntimeUnlockObject", kMayRaise},
    {LockUnlockObjects, "RuntimeLockUnlockObjects", kMayRaise},
    {NewObject, "RuntimeNewObject", kMayRaise},
    {NewClass, "RuntimeNewClass", kMayRaise},
    {NewVtable, "RuntimeNewVtable", kMayRaise},
    {ObjectIsA, "RuntimeObjectIsa", kQuiet},
    {CheckCast, "RuntimeCheckCast", kMayRaise},
    {LookupInterfaceVtable, "RuntimeLookupInterfaceVtable", kMayRaise},
    {VariantToInt, "variantToInt", kMayRaise},
    {VariantToColor, "variantToColor", kMayRaise},
    {VariantToDouble, "variantToDouble", kMayRaise},
    {VariantToObject, "variantToObject", kMayRaise},
    {VariantToString, "variantToString", kMayRaise},
    {VariantToBoolean, "variantToBoolean", kMayRaise},
    {IntToVariant, "intToVariant", kMayRaise},
    {ColorToVariant, "colorToVariant", kMayRaise},
    {DoubleToVariant, "doubleToVariant", kMayRaise},
    {ObjectToVariant, "objectToVariant", kMayRaise},
    {StringToVariant, "stringToVariant", kMayRaise},
    {BooleanToVariant, "booleanToVariant", kMayRaise},
    {VariantIsA, "VariantIsA", kMayRaise},
    {VariantTypecast, "VariantTypecast", kMayRaise},
    {Yield, "ZOVAYieldToQZ", kQuiet},
    {CreateArray, "RuntimeCreateArray", kMayRaise},
    {LockArray, "RuntimeLockArray", kQuiet},
    {UnlockArray, "RuntimeUnlockArray", kMayRaise},
    {LockUnlockArrays, "RuntimeLockUnlockArrays", kMayRaise},
    {SwapArrays, "RuntimeSwapArrays", kQuiet},
    {FindArrayElement, "RuntimeFindArrayElement", kMayRaise},
    {RemoveArrayElement, "RuntimeRemoveArrayElement", kMayRaise},
    {InsertArrayElement, "RuntimeInsertArrayElement", kMayRaise},
    {Ubound, "RuntimeUbound", kMayRaise},
    {Ubound2Param, "RuntimeUbound2Param", kMayRaise},
    {SortIntegerArray, "SortIntegerArray", kMayRaise},
    {SortFloatArray, "SortFloatArray", kMayRaise},
    {SortStringArray, "SortStringArray", kMayRaise},
    {CheckStack, "RuntimeCheckStack", kMayRaise},
    {NilObject, "RuntimeNilObject", kMayRaise},
    {RaiseException, "RuntimeRaiseException", kMayRaise},
    {ReraiseException, "RuntimeReraiseException", kMayRaise},
    {UnhandledException, "RuntimeUnhandledException", kMayRaise},
    {ReadColorRed, "readColorRed", kQuiet},
    {ReadColorGreen, "readColorGreen", kQuiet},
    {ReadColorBlue, "readColorBlue", kQuiet},
    {ReadColorHue, "readColorHue", kQuiet},
    {ReadColorSaturation, "readColorSaturation", kQuiet},
    {ReadColorValue, "readColorValue", kQuiet},
    {ReadColorCyan, "readColorCyan", kQuiet},
    {ReadColorMagenta, "readColorMagenta", kQuiet},
    {ReadColorYellow, "readColorYellow", kQuiet},
    {DebugEntry, "RuntimeDebugEntry", kQuiet},
    {DisableAutoWaitCursor, "DisableAutoWaitCursor", kQuiet},
    {EnableAutoWaitCursor, "EnableAutoWaitCursor", kQuiet},
};

static_assert(std::ranges::all_of(kIntrinsics, [](const Intrinsic& row) { return &row == &kIntrinsics[int(row.id)]; }));

int IndexOf(IntrinsicId id) {
    int index = static_cast<int>(id);
    return Verify(index >= 0 && index < kIntrinsicCount, "Intrinsics", 45) ? index : 0;
}

}  // namespace

const SimpleVector<CountedString>& IntrinsicNames() {
    static const SimpleVector<CountedString> names = [] {
        SimpleVector<CountedString> table(kIntrinsicCount);
        for (int i = 0; i < table.Count(); ++i) table[i] = kIntrinsics[i].name;
        return table;
    }();
    return names;
}

Operand IntrinsicOperand(IntrinsicId id) {
    static const auto operands = [] {
        std::array<IROperand, kIntrinsicCount> table;
        for (uint32_t i = 0; i < table.size(); ++i) table[i] = {TypeKind::Integer, i};
        return table;
    }();
    return &operands[IndexOf(id)];
}

bool IntrinsicFlag(IntrinsicId id) { return kIntrinsics[IndexOf(id)].mayRaise; }

}  // namespace qz
