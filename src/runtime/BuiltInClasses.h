// The records of Variant and the exception classes, made on their first use in a run.
#pragma once

#include "runtime/ClassList.h"

namespace qz::runtime {

// Null without memory.
ClassRecord* TryLookUpBuiltInClass(BuiltInClass which);

// Never null: without memory the run ends.
ClassRecord* LookUpBuiltInClass(BuiltInClass which);

// The lookup routine of one class, as generated code calls it.
template <BuiltInClass which>
ClassRecord* BuiltInClassLookup() {
    return LookUpBuiltInClass(which);
}

}  // namespace qz::runtime
