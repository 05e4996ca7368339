#include "runtime/BuiltInClasses.h"

#include <iterator>
#include <optional>

#include "core/string.h"
#include "runtime/Objects.h"
#include "runtime/Run.h"
#include "runtime/Variants.h"

namespace qz::runtime {
namespace {

// These classes need no initialiser, but a record without one would pass for an interface's.
void DoNothing(ObjectHeader*) {}

struct Description {
    const char* name;
    std::optional<BuiltInClass> superclass;
    int32_t instanceSize = sizeof(ObjectHeader);
    ObjectRoutine finaliser = DoNothing;
};

// In the order of BuiltInClass.
constexpr Description kDescriptions[] = {
    {"Variant", std::nullopt, sizeof(VariantObject), VariantFinaliser},
    {"RuntimeException", std::nullopt},
    {"OutOfMemoryException", BuiltInClass::RuntimeException},
    {"NilObjectException", BuiltInClass::RuntimeException},
    {"IllegalCastException", BuiltInClass::RuntimeException},
    {"TypeMismatchException", BuiltInClass::RuntimeException},
    {"OutOfBoundsException", BuiltInClass::RuntimeException},
    {"StackOverflowException", BuiltInClass::RuntimeException},
};
static_assert(std::size(kDescriptions) == static_cast<size_t>(BuiltInClass::Count));

ClassRecord* MakeRecord(const Description& description) {
    ClassRecord* superclass = description.superclass ? LookUpBuiltInClass(*description.superclass) : nullptr;
    ClassRecord* record = RuntimeNewClass(superclass, 0, 0, 0, 0, 0);
    record->name = CountedString(description.name).Detach();
    record->instanceSize = description.instanceSize;
    record->initialiser = DoNothing;
    record->finaliser = description.finaliser;
    return record;
}

}  // namespace

ClassRecord* LookUpBuiltInClass(BuiltInClass which) {
    ClassRecord*& record = RunRecord::Current().Classes().BuiltIn(which);
    if (!record) record = MakeRecord(kDescriptions[static_cast<size_t>(which)]);
    return record;
}

}  // namespace qz::runtime
