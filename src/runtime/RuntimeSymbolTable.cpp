/*
 * Gives the linker the address of each run-time routine under the name that a script's call uses.
 * A local list pairs names with functions, Symbol reduces each function to a plain number whatever
 * its signature, and the rows are then inserted into a heap table that passes to the caller. The
 * table keeps no parameter or result types, so nothing here notices when a routine's signature and
 * the calls generated for it drift apart.
 */
#include "runtime/RuntimeSymbolTable.h"

#include "runtime/Arrays.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Checkpoints.h"
#include "runtime/Colors.h"
#include "runtime/Exceptions.h"
#include "runtime/Objects.h"
#include "runtime/Strings.h"
#include "runtime/Variants.h"

namespace qz::runtime {
namespace {

// One row of the list below. The loop takes it apart by a structured binding, which follows the
// order of the members, so the name must stay first.
struct Symbol {
    // Deducing the type lets functions of different signatures share one array. An overloaded name
    // could not be deduced and would need a cast that picks one overload. RuntimeStringCompare is
    // already a pointer to a function and fits the same parameter.
    template <typename Routine>
    Symbol(const char* name, Routine* routine) : name(name), address(reinterpret_cast<uintptr_t>(routine)) {}

    // Not owned, so the text must last until the table is filled, as a literal does.
    const char* name;
    // Meaningful only in the process that built the table.
    uintptr_t address;
};

}  // namespace

std::unique_ptr<RuntimeSymbolTable> BuildRuntimeSymbolTable() {
    // Lookup ignores letter case, so names that differ in case alone would be one key. Two names
    // may share a routine: RuntimeCheckStack and RuntimeStackCheck both lead to RuntimeCheckStack.
    // The lookups of built-in classes are instances of one template, and the template argument
    // alone decides which class a name yields, so name and argument must be kept in step.
    const Symbol symbols[] = {
        {"Input", Input},
        {"Print", Print},
        {"RuntimeStringCompare", RuntimeStringCompare},
        {"RuntimeAddString", RuntimeAddString},
        {"RuntimeLockString", RuntimeLockString},
        {"RuntimeUnlockString", RuntimeUnlockString},
        {"RuntimeLockUnlockStrings", RuntimeLockUnlockStrings},
        {"RuntimeBuildString", RuntimeBuildString},

        {"RuntimeLockObject", RuntimeLockObject},
        {"RuntimeUnlockObject", RuntimeUnlockObject},
        {"RuntimeLockUnlockObjects", RuntimeLockUnlockObjects},
        {"RuntimeNewObject", RuntimeNewObject},
        {"RuntimeNewClass", RuntimeNewClass},
        {"RuntimeNewVtable", RuntimeNewVtable},
        {"RuntimeObjectIsa", RuntimeObjectIsa},
        {"RuntimeCheckCast", RuntimeCheckCast},
        {"RuntimeLookupInterfaceVtable", RuntimeLookupInterfaceVtable},
        {"RuntimeNilObject", RuntimeNilObject},

        {"VariantClassLookup", BuiltInClassLookup<BuiltInClass::Variant>},
        {"VarType", VarType},
        {"IsNumeric", IsNumeric},
        {"IsNull", IsNull},
        {"VariantHash", VariantHash},
        {"VariantEqual", VariantEqual},
        {"variantToInt", variantToInt},
        {"variantToColor", variantToColor},
        {"variantToDouble", variantToDouble},
        {"variantToObject", variantToObject},
        {"variantToString", variantToString},
        {"variantToBoolean", variantToBoolean},
        {"intToVariant", intToVariant},
        {"colorToVariant", colorToVariant},
        {"doubleToVariant", doubleToVariant},
        {"objectToVariant", objectToVariant},
        {"stringToVariant", stringToVariant},
        {"booleanToVariant", booleanToVariant},
        {"VariantIsA", VariantIsA},
        {"VariantTypecast", VariantTypecast},

        {"RuntimeCreateArray", RuntimeCreateArray},
        {"RuntimeUbound", RuntimeUbound},
        {"RuntimeUbound2Param", RuntimeUbound2Param},
        {"RuntimeLockArray", RuntimeLockArray},
        {"RuntimeUnlockArray", RuntimeUnlockArray},
        {"RuntimeLockUnlockArrays", RuntimeLockUnlockArrays},
        {"RuntimeSwapArrays", RuntimeSwapArrays},
        {"RuntimeFindArrayElement", RuntimeFindArrayElement},
        {"RuntimeRemoveArrayElement", RuntimeRemoveArrayElement},
        {"RuntimeInsertArrayElement", RuntimeInsertArrayElement},
        {"SortIntegerArray", SortIntegerArray},
        {"SortFloatArray", SortFloatArray},
        {"SortStringArray", SortStringArray},

        {"RuntimeRaiseException", RuntimeRaiseException},
        {"RuntimeReraiseException", RuntimeReraiseException},
        {"RuntimeUnhandledException", RuntimeUnhandledException},
        {"RuntimeExceptionLookup", BuiltInClassLookup<BuiltInClass::RuntimeException>},
        {"OutOfMemoryExceptionLookup", BuiltInClassLookup<BuiltInClass::OutOfMemoryException>},
        {"NilObjectExceptionLookup", BuiltInClassLookup<BuiltInClass::NilObjectException>},
        {"IllegalCastExceptionLookup", BuiltInClassLookup<BuiltInClass::IllegalCastException>},
        {"TypeMismatchExceptionLookup", BuiltInClassLookup<BuiltInClass::TypeMismatchException>},
        {"OutOfBoundsExceptionLookup", BuiltInClassLookup<BuiltInClass::OutOfBoundsException>},
        {"StackOverflowExceptionLookup", BuiltInClassLookup<BuiltInClass::StackOverflowException>},

        {"readColorRed", readColorRed},
        {"readColorGreen", readColorGreen},
        {"readColorBlue", readColorBlue},
        {"readColorHue", readColorHue},
        {"readColorSaturation", readColorSaturation},
        {"readColorValue", readColorValue},
        {"readColorCyan", readColorCyan},
        {"readColorMagenta", readColorMagenta},
        {"readColorYellow", readColorYellow},

        {"RuntimeInit", RuntimeInit},
        {"RuntimeExit", RuntimeExit},
        {"ZOVAYieldToQZ", ZOVAYieldToQZ},
        {"RuntimeCheckStack", RuntimeCheckStack},
        {"RuntimeStackCheck", RuntimeCheckStack},
        {kCheckFrameName, RuntimeCheckFrame},
        {"RuntimeDebugEntry", RuntimeDebugEntry},
        {"DisableAutoWaitCursor", DisableAutoWaitCursor},
        {"EnableAutoWaitCursor", EnableAutoWaitCursor},
    };

    // The nothrow form turns a failed allocation into null, which the caller has to test for,
    // instead of an exception.
    std::unique_ptr<RuntimeSymbolTable> table(new (std::nothrow) RuntimeSymbolTable);
    if (!table) return nullptr;
    for (const auto& [name, address] : symbols) table->Insert(name, address);
    return table;
}

}  // namespace qz::runtime
