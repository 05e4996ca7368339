#include "runtime/Objects.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Assembly.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "runtime/HotRoutines.h"
#include "runtime/Run.h"

namespace qz::runtime {
namespace {

// Finalisers nest once for each link of a chain. Past this depth, or when the stack is low, a dead object waits on a
// list, so that dropping a long linked list cannot overflow the stack.
constexpr int kMaxFinaliserDepth = 256;

// The record is still the one that the object was made for, so its size is the one the block was allocated with.
void FreeObject(RunRecord& run, ObjectHeader* object) {
    run.Classes().Objects().Free(object, object->classRecord->instanceSize);
}

// Most objects have a few fields, which a loop of word stores clears sooner than a call of memset does. The empty asm
// keeps the compiler from turning the loop back into that call. Fields fill whole words, but a size that does not is
// cleared to its last byte all the same.
void ClearFields(ObjectHeader* object, int32_t instanceSize) {
    int32_t fieldBytes = instanceSize - kObjectFieldsOffset;
    auto* word = reinterpret_cast<uint32_t*>(object + 1);
    for (int32_t count = fieldBytes / sizeof(uint32_t); count > 0; --count) {
        *word++ = 0;
        asm("" : "+r"(word));
    }
    std::memset(word, 0, fieldBytes % sizeof(uint32_t));
}

void RunObjectInitialisers(const ClassRecord* record, ObjectHeader* object) {
    if (record->superclass) RunObjectInitialisers(record->superclass, object);
    if (record->initialiser) record->initialiser(object);
}

// The finaliser works on a reference of ours. Should the destructor store Self somewhere, the block stays for those
// new holders, without the fields that the finaliser has released.
//
// Such an object may be filled again, so its next death still releases its fields. Its destructor has had its one
// call: the finaliser skips the destructors of an object whose vtable word is 0.
[[gnu::always_inline]] inline void Finalise(RunRecord& run, ObjectHeader* object) {
    const ClassRecord* record = object->classRecord;
    VtableEntry* vtable = object->vtable;
    if (object->isFinalised) object->vtable = nullptr;
    object->isFinalised = true;
    object->referenceCount = 1;
    record->finaliser(object);
    object->vtable = vtable;
    if (--object->referenceCount == 0) return FreeObject(run, object);
    std::memset(object + 1, 0, record->instanceSize - kObjectFieldsOffset);
}

// Also where the quick ways of the locks below jump to, with the stack as the script left it, so that its frame is the
// one that a direct call would have made.
[[gnu::used, gnu::noinline]] void Destroy(ObjectHeader* object) asm("QzDestroyObject");

void Destroy(ObjectHeader* object) {
    RunRecord& run = RunRecord::Current();
    if (!object->classRecord->finaliser) return FreeObject(run, object);

    RunRecord::Finalisers& active = run.ActiveFinalisers();
    bool isStackLow = run.IsStackLow(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    if (active.depth == kMaxFinaliserDepth || (active.depth > 0 && isStackLow)) {
        object->nextDead = std::exchange(active.waiting, object);
        return;
    }

    bool isOutermost = active.depth++ == 0;
    Finalise(run, object);
    while (isOutermost && active.waiting) Finalise(run, std::exchange(active.waiting, active.waiting->nextDead));
    --active.depth;
}

// An interface has no instance size, and so no instances.
bool HasInstances(const ClassRecord* record) { return record && record->instanceSize >= kObjectFieldsOffset; }

[[gnu::always_inline]] inline ObjectHeader* AllocateObject(RunRecord& run, ClassRecord* record) {
    auto* object = static_cast<ObjectHeader*>(run.Classes().Objects().Allocate(record->instanceSize));
    if (!object) return nullptr;
    *object = {.reserved = 0,
               .vtable = record->vtable,
               .classRecord = record,
               .eventTable = record->eventTable,
               .referenceCount = 1,
               .nextDead = nullptr,
               .isFinalised = 0};
    ClearFields(object, record->instanceSize);
    return object;
}

// The initialisers have no handler, so an exception from one of them, such as a field's array that cannot be had,
// lands beyond the New. The New's caller then goes to its handler and drops what the New gives back, and so the object
// is released here, with whatever fields of the chain were made. Its constructor never ran: with its vtable word 0 the
// finalisers skip the destructors.
//
// Inlined, the frame that it compares with the landing is that of the routine that the New's caller called. A raise
// that lands in that caller notes that very frame, which is not below it.
[[gnu::always_inline]] inline bool Initialise(RunRecord& run, ClassRecord* record, ObjectHeader* object) {
    uintptr_t earlierLanding = run.TakeHighestLanding();
    RunObjectInitialisers(record, object);
    uintptr_t landing = run.TakeHighestLanding();
    run.NoteLanding(std::max(earlierLanding, landing));
    if (landing < reinterpret_cast<uintptr_t>(__builtin_frame_address(0))) return true;

    object->vtable = nullptr;
    Destroy(object);
    return false;
}

// A class's table includes the interfaces of its superclasses.
const InterfaceTableEntry* FindInterface(ClassRecord* record, const ClassRecord* interfaceRecord) {
    for (const InterfaceTableEntry& entry : record->Interfaces()) {
        if (entry.interfaceRecord == interfaceRecord) return &entry;
    }
    return nullptr;
}

// Out of line and without arguments, so that a lookup that finds its interface sets up no room for an argument.
[[gnu::cold, gnu::noinline]] std::nullptr_t RaiseNilObject() {
    RaiseNewException(BuiltInClass::NilObjectException);
    return nullptr;
}

[[gnu::cold, gnu::noinline]] std::nullptr_t RaiseIllegalCast() {
    RaiseNewException(BuiltInClass::IllegalCastException);
    return nullptr;
}

bool DescendsFrom(const ClassRecord* record, const ClassRecord* ancestor) {
    while (record && record != ancestor) record = record->superclass;
    return record != nullptr;
}

}  // namespace

ClassRecord* RuntimeNewClass(ClassRecord* superclass, int32_t methodCount, int32_t interfaceCount, int32_t eventCount,
                             int32_t /*plainMethodCount*/, int32_t fieldCount) {
    RunRecord& run = RunRecord::Current();
    TableSizes sizes = {
        .methods = methodCount, .interfaces = interfaceCount, .events = eventCount, .fields = fieldCount};
    ClassRecord* record = run.Classes().NewClass(superclass, sizes);
    if (!record) run.StopOutOfMemory();
    return record;
}

VtableEntry* RuntimeNewVtable(int32_t entryCount) {
    RunRecord& run = RunRecord::Current();
    VtableEntry* vtable = run.Classes().NewVtable(entryCount);
    if (!vtable) run.StopOutOfMemory();
    return vtable;
}

ObjectHeader* TryNewObject(ClassRecord* record) {
    if (!HasInstances(record)) return nullptr;
    RunRecord& run = RunRecord::Current();
    ObjectHeader* object = AllocateObject(run, record);
    return object && Initialise(run, record, object) ? object : nullptr;
}

ObjectHeader* RuntimeNewObject(ClassRecord* record) {
    if (!HasInstances(record)) {
        RuntimeNilObject();
        return nullptr;
    }
    RunRecord& run = RunRecord::Current();
    ObjectHeader* object = AllocateObject(run, record);
    if (!object) {
        RaiseNewException(BuiltInClass::OutOfMemoryException);
        return nullptr;
    }
    return Initialise(run, record, object) ? object : nullptr;
}

// The death of the pair's second object. The quick way of the pair jumps here, as that of a single unlock jumps to
// Destroy, with the stack as the script left it.
[[gnu::used]] void DestroyDropped(ObjectHeader* added, ObjectHeader* dropped) asm("QzDestroyDropped");
void DestroyDropped(ObjectHeader* /*added*/, ObjectHeader* dropped) { Destroy(dropped); }

#ifdef __SANITIZE_ADDRESS__

// The sanitizer cannot look into the quick ways below, so here the routines take the same steps in C++, and it catches
// a count that is kept in a block that was given back.
[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockObject(ObjectHeader* object) {
    if (object && object->referenceCount != 0) ++object->referenceCount;
}

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeUnlockObject(ObjectHeader* object) {
    if (object && object->referenceCount > 0 && --object->referenceCount == 0) Destroy(object);
}

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockUnlockObjects(ObjectHeader* added, ObjectHeader* dropped) {
    RuntimeLockObject(added);
    if (dropped && dropped->referenceCount > 0 && --dropped->referenceCount == 0) DestroyDropped(added, dropped);
}

#else

static_assert(offsetof(ObjectHeader, referenceCount) == 0x10);
static_assert(kHotRoutineAlignment == 1 << 6);

// A script locks and unlocks an object at nearly every step, and a routine in C++ spends as much on its prologue and
// its realigned stack as on the count. These take a few instructions that touch no callee-saved register and no stack,
// and leave the deaths to Destroy and DestroyDropped. They test the counts as the C++ ones of the sanitizer's build do.
// A lock and an unlock of the object in EAX are written once, as macros of the assembler, for the single routines and
// the pair alike.
asm(R"(
    .macro QZ_LOCK_OBJECT done
    testl %eax, %eax
    jz \done
    movl 0x10(%eax), %ecx       # its count
    testl %ecx, %ecx
    jz \done
    incl %ecx
    movl %ecx, 0x10(%eax)
    .endm

    .macro QZ_UNLOCK_OBJECT done, death
    testl %eax, %eax
    jz \done
    movl 0x10(%eax), %ecx       # its count
    testl %ecx, %ecx
    jle \done
    decl %ecx
    movl %ecx, 0x10(%eax)
    jz \death
    .endm

    .text
    .p2align 6
)" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockObject") R"(
    movl 4(%esp), %eax          # the object
    QZ_LOCK_OBJECT 1f
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockObject") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeUnlockObject") R"(
    movl 4(%esp), %eax          # the object
    QZ_UNLOCK_OBJECT 1f, QzDestroyObject
1:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeUnlockObject") ".p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeLockUnlockObjects") R"(
    movl 4(%esp), %eax          # the object added, which is locked first
    QZ_LOCK_OBJECT 1f
1:  movl 8(%esp), %eax          # the object dropped
    QZ_UNLOCK_OBJECT 2f, QzDestroyDropped
2:  ret
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeLockUnlockObjects") R"(
    .purgem QZ_LOCK_OBJECT
    .purgem QZ_UNLOCK_OBJECT
)");

#endif

bool RuntimeObjectIsa(ObjectHeader* object, ClassRecord* record) {
    if (!object) return false;
    if (!record) return true;
    if (record->initialiser) return DescendsFrom(object->classRecord, record);
    return FindInterface(object->classRecord, record) != nullptr;
}

ObjectHeader* RuntimeCheckCast(ObjectHeader* object, ClassRecord* record) {
    if (!object || !record) return object;
    if (!RuntimeObjectIsa(object, record)) {
        RaiseNewException(BuiltInClass::IllegalCastException);
        return nullptr;
    }
    RuntimeLockObject(object);
    return object;
}

// Every call through an interface comes here first, so it begins a block as the locks do.
[[gnu::aligned(kHotRoutineAlignment)]] VtableEntry* RuntimeLookupInterfaceVtable(ObjectHeader* object,
                                                                                 ClassRecord* interfaceRecord) {
    if (!object) return RaiseNilObject();
    const InterfaceTableEntry* entry = FindInterface(object->classRecord, interfaceRecord);
    if (!entry) return RaiseIllegalCast();
    return entry->vtable;
}

void RuntimeNilObject() { RaiseNewException(BuiltInClass::NilObjectException); }

}  // namespace qz::runtime
