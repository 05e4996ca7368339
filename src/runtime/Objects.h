// A script's classes and objects: making them, counting references, and asking what an object is.
// Every routine accepts a nil object.
#pragma once

#include <cstdint>

#include "runtime/Layouts.h"

namespace qz::runtime {

// The counts include the inherited entries. The caller fills in the name, the size, the two routines and its own
// entries. It has no handler and tests nothing, so without memory these two end the run instead of returning.
ClassRecord* RuntimeNewClass(ClassRecord* superclass, int32_t methodCount, int32_t interfaceCount, int32_t eventCount,
                             int32_t plainMethodCount, int32_t fieldCount);
VtableEntry* RuntimeNewVtable(int32_t entryCount);

// An initialised object with one reference. On failure the first gives null, and the second raises as well, unless
// the failure was an exception from an initialiser, which is on its way to a handler already.
ObjectHeader* TryNewObject(ClassRecord* record);
ObjectHeader* RuntimeNewObject(ClassRecord* record);

void RuntimeLockObject(ObjectHeader* object) asm("QzRuntimeLockObject");
void RuntimeUnlockObject(ObjectHeader* object) asm("QzRuntimeUnlockObject");
void RuntimeLockUnlockObjects(ObjectHeader* added, ObjectHeader* dropped) asm("QzRuntimeLockUnlockObjects");

// The record is a class's or an interface's. Null stands for Object, which every object is.
bool RuntimeObjectIsa(ObjectHeader* object, ClassRecord* record);

// The object with one more reference, unless the record is null.
ObjectHeader* RuntimeCheckCast(ObjectHeader* object, ClassRecord* record);

VtableEntry* RuntimeLookupInterfaceVtable(ObjectHeader* object, ClassRecord* interfaceRecord);

// What generated code calls instead of using a nil object.
void RuntimeNilObject();

}  // namespace qz::runtime
