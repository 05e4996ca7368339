#include "runtime/BuiltInClasses.h"

#include <iterator>
#include <optional>

#include "core/string.h"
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

// Null without memory. A record without its name stays on the run's list, and is freed with the others.
ClassRecord* MakeRecord(const Description& description) {
    ClassRecord* superclass = nullptr;
    if (description.superclass) {
        superclass = TryLookUpBuiltInClass(*description.superclass);
        if (!superclass) return nullptr;
    }
    ClassRecord* record = RunRecord::Current().Classes().NewClass(superclass, {});
    if (!record) return nullptr;
    record->name = CountedString(description.name).Detach();
    if (!record->name) return nullptr;
    record->instanceSize = description.instanceSize;
    record->initialiser = DoNothing;
    record->finaliser = description.finaliser;
    return record;
}

}  // namespace

ClassRecord* TryLookUpBuiltInClass(BuiltInClass which) {
    ClassRecord*& record = RunRecord::Current().Classes().BuiltIn(which);
    if (!record) record = MakeRecord(kDescriptions[static_cast<size_t>(which)]);
    return record;
}

ClassRecord* LookUpBuiltInClass(BuiltInClass which) {
    ClassRecord* record = TryLookUpBuiltInClass(which);
    if (!record) RunRecord::Current().StopOutOfMemory();
    return record;
}

}  // namespace qz::runtime
