// The memory that generated code and the run-time routines share: class records, objects, arrays and Variants.
// The translators take their offsets from these structs, and including them needs nothing at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/StringStorage.h"

namespace qz::runtime {

struct ClassRecord;
struct ObjectHeader;

// A class's initialiser or finaliser.
using ObjectRoutine = void (*)(ObjectHeader* object);

// The strings of these two tables are borrowed from the program's constants, which outlive every run.
struct VtableEntry {
    void* routine;
    StringStorage* signature;
};

struct EventTableEntry {
    void* handler;  // null while no class of the chain handles the event
    StringStorage* key;
};

struct InterfaceTableEntry {
    ClassRecord* interfaceRecord;
    int32_t vtableCount;
    VtableEntry* vtable;  // in the interface's own order of methods
};

// Describes a field to whoever inspects an object from outside. The entries of inherited fields stay zero.
struct FieldTableEntry {
    StringStorage* name;  // holds no reference
    int32_t offset;       // from the start of the object
    int32_t firstFlag;    // both flags are always 1
    int32_t secondFlag;
};

static_assert(sizeof(VtableEntry) == 8 && offsetof(VtableEntry, signature) == 4);
static_assert(sizeof(EventTableEntry) == 8 && offsetof(EventTableEntry, key) == 4);
static_assert(sizeof(InterfaceTableEntry) == 12 && offsetof(InterfaceTableEntry, vtable) == 8);
static_assert(sizeof(FieldTableEntry) == 16 && offsetof(FieldTableEntry, firstFlag) == 8);

// One for each class and interface that a run uses. Its tables follow in the same block:
//
//     record | interface table | vtable | event table | field table
struct ClassRecord {
    ClassRecord* superclass;
    StringStorage* name;
    ClassRecord* next;     // in the run's list of records
    int32_t instanceSize;  // the ObjectHeader and the fields
    int32_t isInterface;
    ObjectRoutine initialiser;  // every class has one: the class tests take null for an interface
    ObjectRoutine finaliser;
    int32_t vtableCount;
    VtableEntry* vtable;
    int32_t eventCount;
    EventTableEntry* eventTable;
    uint32_t reserved[3];
    FieldTableEntry* fieldTable;
    int32_t interfaceCount;

    std::span<InterfaceTableEntry> Interfaces() {
        return {reinterpret_cast<InterfaceTableEntry*>(this + 1), static_cast<size_t>(interfaceCount)};
    }
};

constexpr int32_t kInterfaceTableOffset = sizeof(ClassRecord);

static_assert(offsetof(ClassRecord, name) == 0x04 && offsetof(ClassRecord, instanceSize) == 0x0C);
static_assert(offsetof(ClassRecord, isInterface) == 0x10 && offsetof(ClassRecord, initialiser) == 0x14);
static_assert(offsetof(ClassRecord, finaliser) == 0x18 && offsetof(ClassRecord, vtable) == 0x20);
static_assert(offsetof(ClassRecord, eventTable) == 0x28 && offsetof(ClassRecord, fieldTable) == 0x38);
static_assert(offsetof(ClassRecord, interfaceCount) == 0x3C && kInterfaceTableOffset == 0x40);

// The start of every object. The fields follow it.
struct ObjectHeader {
    uint32_t reserved;
    VtableEntry* vtable;
    ClassRecord* classRecord;
    EventTableEntry* eventTable;
    int32_t referenceCount;
    ObjectHeader* nextDead;  // while the object waits for its finaliser
    uint32_t isFinalised;
};

constexpr int32_t kObjectFieldsOffset = sizeof(ObjectHeader);

static_assert(offsetof(ObjectHeader, vtable) == 0x04 && offsetof(ObjectHeader, classRecord) == 0x08);
static_assert(offsetof(ObjectHeader, eventTable) == 0x0C && offsetof(ObjectHeader, referenceCount) == 0x10);
static_assert(kObjectFieldsOffset == 0x1C);

enum class ElementClass : int32_t {
    Word = 0,  // Boolean, Integer, Single and Color
    Double = 1,
    String = 2,  // each element holds a reference, as an Object does
    Object = 3,
};

// An array, followed by the upper bound of each dimension. Every lower bound is 0, and the first subscript varies
// fastest. Generated code only passes the address around.
struct ArrayHeader {
    int32_t referenceCount;
    ElementClass elementClass;
    int32_t dimensionCount;
    std::byte* data = nullptr;  // null when there are no elements
    uint32_t capacity = 0;      // in elements
    uint32_t reserved = 0;

    std::span<int32_t> UpperBounds() {
        return {reinterpret_cast<int32_t*>(this + 1), static_cast<size_t>(dimensionCount)};
    }
};

static_assert(sizeof(ArrayHeader) == 0x18 && offsetof(ArrayHeader, data) == 0x0C);

// The numbers that a script's VarType answers.
enum class VariantType : uint32_t {
    Nil = 1,
    Integer = 2,
    Double = 5,
    String = 8,
    Object = 9,
    Boolean = 11,
    Color = 16,
};

// A Double fills two words and every other value one; the rest are zero. A String or an Object holds a reference.
// Words rather than a union, because the compilers disagree on how a double is aligned.
struct VariantValue {
    VariantType type;
    uint32_t words[3];
};

// An object of the class Variant.
struct VariantObject {
    ObjectHeader header;
    VariantValue value;
};

static_assert(sizeof(VariantValue) == 16);
static_assert(sizeof(VariantObject) == 44 && offsetof(VariantObject, value) == kObjectFieldsOffset);

}  // namespace qz::runtime
