// The class records and interface vtables of one run, and the memory of its objects. They are made as the script first
// needs them and all go together.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/Heap.h"
#include "runtime/Layouts.h"

namespace qz::runtime {

// The classes whose records the run-time routines build themselves.
enum class BuiltInClass {
    Variant,
    RuntimeException,
    OutOfMemoryException,
    NilObjectException,
    IllegalCastException,
    TypeMismatchException,
    OutOfBoundsException,
    StackOverflowException,
    Count,
};

// The entries in each table of a class, the inherited ones included.
struct TableSizes {
    int32_t methods = 0;
    int32_t interfaces = 0;
    int32_t events = 0;
    int32_t fields = 0;
};

class ClassList {
public:
    // A record whose tables begin as the superclass's and are otherwise zero. Both give null without memory.
    ClassRecord* NewClass(ClassRecord* superclass, const TableSizes& sizes);
    VtableEntry* NewVtable(int32_t entryCount);

    // Where a built-in class's record is kept, null until it is made. Looking it up by name instead could find a class
    // that a script's module happens to call the same.
    ClassRecord*& BuiltIn(BuiltInClass which) { return builtIns_[static_cast<size_t>(which)]; }

    ObjectPool& Objects() { return objects_; }

    // The objects' memory too, of those that are still alive included.
    void FreeAll();

private:
    // Precedes the entries. The records' interface entries cannot serve as the list, since subclasses copy them.
    struct VtableLink {
        VtableLink* next;
    };

    ClassRecord* records_ = nullptr;
    VtableLink* vtables_ = nullptr;
    std::array<ClassRecord*, static_cast<size_t>(BuiltInClass::Count)> builtIns_{};
    ObjectPool objects_;
};

}  // namespace qz::runtime
