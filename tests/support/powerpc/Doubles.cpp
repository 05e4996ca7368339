// What stands in for the run-time library. Strings are the real ones. Class records, objects and elements are read by
// generated code, so they are made in the emulator's memory, with the real layouts and in its byte order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/Colors.h"
#include "runtime/Strings.h"
#include "runtime/text/TextFunctions.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

using namespace runtime;

// The superclass of the other built-in exceptions. BuiltInClass gives it no superclass itself,
// which ends the recursion there.
constexpr char kRootException[] = "RuntimeException";
constexpr const char* kExceptionClasses[] = {
    kRootException,          "OutOfMemoryException", "NilObjectException",     "IllegalCastException",
    "TypeMismatchException", "OutOfBoundsException", "StackOverflowException",
};

// A Double takes two words, 8 bytes. Elements of the other classes, pointers to objects and
// strings among them, take one word of 4.
uint32_t ElementSize(ElementClass elements) {
    return elements == ElementClass::Double ? sizeof(double) : sizeof(uint32_t);
}

// Ubound's dimension for the number of dimensions.
constexpr int32_t kDimensionCountQuery = -1;

// The bounds follow the header, one word for each dimension, counted from 0. With the number of
// dimensions as argument this is also the size of the whole array record, which is how NewArray
// uses it.
uint32_t UpperBoundOffset(uint32_t dimension) { return sizeof(ArrayHeader) + dimension * sizeof(int32_t); }

// An element as its word or two, as the array holds it.
template <typename Element>
using BitsOf = std::conditional_t<sizeof(Element) == sizeof(uint64_t), uint64_t, uint32_t>;

// The result is zero-extended, so a one-word element leaves the upper half clear: the integer -1
// gives 0x00000000FFFFFFFF. SortElements can then shift words out of either size in the same way.
template <typename Element>
uint64_t ToBits(Element element) {
    if constexpr (std::is_pointer_v<Element>) {
        return reinterpret_cast<uintptr_t>(element);
    } else {
        return std::bit_cast<BitsOf<Element>>(element);
    }
}

template <typename Element>
Element FromBits(uint64_t bits) {
    if constexpr (std::is_pointer_v<Element>) {
        return reinterpret_cast<Element>(static_cast<uintptr_t>(bits));
    } else {
        return std::bit_cast<Element>(static_cast<BitsOf<Element>>(bits));
    }
}

}  // namespace

// Generated code passes a string on as a pointer of this process, so the real functions can be
// registered without any translation.
void PowerPCRunner::ProvideStrings() {
    Provide("Print",
            [this](StringStorage* text) { outcome_.printed.emplace_back(CountedString::Share(text).ToUTF8().View()); });
    Provide("RuntimeAddString", RuntimeAddString);
    Provide("RuntimeStringCompare", RuntimeStringCompare);
    Provide("RuntimeLockString", RuntimeLockString);
    Provide("RuntimeUnlockString", RuntimeUnlockString);
    Provide("RuntimeLockUnlockStrings", RuntimeLockUnlockStrings);
    Import("Function Str(val As Double) As String",
           [](double value) { return GetSystemTextFunctions()->Str(value).Detach(); });
}

void PowerPCRunner::ProvideObjects() {
    // Objects are never freed in the emulator's memory, so there are no references to count. The
    // arguments are simply not read.
    for (const char* name : {"RuntimeLockObject", "RuntimeUnlockObject", "RuntimeLockUnlockObjects"}) {
        Provide(name, [] {});
    }
    // The unnamed fifth parameter has to stay. Arguments are taken by position, and without it
    // `fields` would receive the wrong word.
    Provide("RuntimeNewClass",
            [this](Address superclass, uint32_t methods, uint32_t interfaces, uint32_t events, uint32_t,
                   uint32_t fields) { return NewClass(superclass, methods, interfaces, events, fields); });
    Provide("RuntimeNewVtable", [this](uint32_t count) { return machine_.Allocate(count * sizeof(VtableEntry)); });
    Provide("RuntimeNewObject", [this](Address record) { return NewObject(record); });
    Provide("RuntimeObjectIsa", [this](Address object, Address record) { return IsA(object, record); });
    // Nil passes every cast. A failed cast raises the exception and gives 0.
    Provide("RuntimeCheckCast", [this](Address object, Address record) {
        return !object || IsA(object, record) ? object : RaiseNew("IllegalCastException");
    });
    // Nil raises, but an object that lacks the interface just gives 0.
    Provide("RuntimeLookupInterfaceVtable", [this](Address object, Address interface) {
        return object ? InterfaceVtable(object, interface) : RaiseNew("NilObjectException");
    });
}

void PowerPCRunner::ProvideArrays() {
    for (const char* name : {"RuntimeLockArray", "RuntimeUnlockArray", "RuntimeLockUnlockArrays"}) Provide(name, [] {});
    // Just the number of dimensions and the element class are declared here. NewArray takes the
    // bounds from the arguments that follow them.
    Provide("RuntimeCreateArray", [this](uint32_t count, ElementClass elements) { return NewArray(count, elements); });
    Provide("RuntimeFindArrayElement", [this](Address array) { return FindElement(array); });
    Provide("RuntimeUbound", [this](Address array) -> uint32_t { return Word(array + UpperBoundOffset(0)); });
    // Dimensions count from 1 here but from 0 in the record, so dimension 1 reads the first bound.
    // Dimension 0 is out of bounds, while -1 asks for the number of dimensions.
    Provide("RuntimeUbound2Param", [this](Address array, int32_t dimension) -> uint32_t {
        if (!array) return RaiseNew("NilObjectException");
        const int32_t count = Word(array + offsetof(ArrayHeader, dimensionCount));
        if (dimension == kDimensionCountQuery) return count;
        if (dimension < 1 || dimension > count) return RaiseNew("OutOfBoundsException");
        return Word(array + UpperBoundOffset(dimension - 1));
    });
    // Redim makes the new shape in a second array and exchanges the two.
    Provide("RuntimeSwapArrays", [this](Address a, Address b) {
        // The contents change places and the two addresses stay, so whoever holds `a` sees the new
        // shape. The dimension count and the element class are not exchanged, so the arrays must
        // agree in both.
        if (!a || !b) return;
        auto exchange = [&](uint32_t offset) { std::swap(Word(a + offset), Word(b + offset)); };
        exchange(offsetof(ArrayHeader, data));
        exchange(offsetof(ArrayHeader, capacity));
        for (uint32_t i = 0; i < Word(a + offsetof(ArrayHeader, dimensionCount)); ++i) exchange(UpperBoundOffset(i));
    });
    Provide("RuntimeInsertArrayElement", [this](Address array, uint32_t index) { return InsertElement(array, index); });
    Provide("RuntimeRemoveArrayElement", [this](Address array, uint32_t index) { RemoveElement(array, index); });
    Provide("SortIntegerArray", [this](Address array) { SortElements<int32_t>(array, std::less()); });
    Provide("SortFloatArray", [this](Address array) {
        // NaN sorts after the numbers, and two NaNs count as equal. A plain < would make NaN equal
        // to every number, which is no valid order for a sort. With {NaN, 1} the test less(1, NaN)
        // holds, so 1 comes first.
        auto less = [](auto a, auto b) { return a < b || (std::isnan(b) && !std::isnan(a)); };
        // The test for Nil comes first because ClassOfElements reads the array's memory.
        // SortElements then raises the exception for Nil, whichever element type it is given.
        if (!array || ClassOfElements(array) != ElementClass::Double) return SortElements<float>(array, less);
        SortElements<double>(array, less);
    });
    // The elements are pointers of this process, so the real comparison can follow them. The sort
    // moves pointers and leaves the strings alone.
    Provide("SortStringArray", [this](Address array) {
        SortElements<StringStorage*>(array, [](auto a, auto b) { return RuntimeStringCompare(a, b) < 0; });
    });
}

void PowerPCRunner::ProvideColors() {
    Provide("readColorRed", readColorRed);
    Provide("readColorGreen", readColorGreen);
    Provide("readColorBlue", readColorBlue);
    Provide("readColorHue", readColorHue);
    Provide("readColorSaturation", readColorSaturation);
    Provide("readColorValue", readColorValue);
    Provide("readColorCyan", readColorCyan);
    Provide("readColorMagenta", readColorMagenta);
    Provide("readColorYellow", readColorYellow);
}

void PowerPCRunner::ProvideExceptions() {
    // `name` is captured by value, as the routine is called long after the loop has ended. The
    // class is made at its first lookup because the emulator's memory exists only during a run.
    for (std::string name : kExceptionClasses) {
        Provide((name + "Lookup").c_str(), [this, name] { return BuiltInClass(name); });
    }
    Provide("RuntimeRaiseException", [this](Address exception) { Raise(exception); });
    Provide("RuntimeReraiseException", [this](Address exception) { Raise(exception); });
    Provide("RuntimeUnhandledException", [this] { ++outcome_.unhandled; });
    Provide("RuntimeNilObject", [this] { RaiseNew("NilObjectException"); });
    // The machine keeps a reserve of 128 KB in its stack of 1 MB, so this raises once more than
    // 896 KB are in use. That leaves the handler and the routines still running on some stack.
    Provide("RuntimeCheckStack", [this] {
        if (machine_.IsStackNearlyFull()) RaiseNew("StackOverflowException");
    });
}

// Each table starts as a copy of the superclass's.
PowerPCRunner::Address PowerPCRunner::NewClass(Address superclass, uint32_t methods, uint32_t interfaces,
                                               uint32_t events, uint32_t fields) {
    // The interface table lies inside the record, behind its fixed part. The other tables are
    // blocks of their own, to which the record points.
    const Address record = machine_.Allocate(kInterfaceTableOffset + interfaces * sizeof(InterfaceTableEntry));
    Word(record + offsetof(ClassRecord, superclass)) = superclass;
    // Unlike the other tables, this one takes nothing over from the superclass.
    Word(record + offsetof(ClassRecord, fieldTable)) = machine_.Allocate(fields * sizeof(FieldTableEntry));

    // The superclass's count decides how much is copied, so `count` must not be smaller. With 3
    // inherited methods and a count of 5, three entries are copied and the last two stay zero.
    auto inherit = [&](Address table, Address inherited, uint32_t countField, uint32_t count, uint32_t entrySize) {
        Word(record + countField) = count;
        const uint32_t bytes = superclass ? Word(superclass + countField) * entrySize : 0;
        for (uint32_t offset = 0; offset < bytes; offset += 4) Word(table + offset) = Word(inherited + offset);
    };
    auto addTable = [&](uint32_t tableField, uint32_t countField, uint32_t count, uint32_t entrySize) {
        Word(record + tableField) = machine_.Allocate(count * entrySize);
        inherit(Word(record + tableField), superclass ? Word(superclass + tableField) : 0, countField, count,
                entrySize);
    };
    // Without a superclass the inherited address here is a bare offset. It is never read, because
    // the number of bytes to copy is then 0.
    inherit(record + kInterfaceTableOffset, superclass + kInterfaceTableOffset, offsetof(ClassRecord, interfaceCount),
            interfaces, sizeof(InterfaceTableEntry));
    addTable(offsetof(ClassRecord, vtable), offsetof(ClassRecord, vtableCount), methods, sizeof(VtableEntry));
    addTable(offsetof(ClassRecord, eventTable), offsetof(ClassRecord, eventCount), events, sizeof(EventTableEntry));
    return record;
}

// Each class is made once, so repeated lookups give the same address and IsA can compare
// addresses. The recursive call may add the root to builtInClasses_ while `record` refers into it,
// so the container must keep such references valid.
PowerPCRunner::Address PowerPCRunner::BuiltInClass(const std::string& name) {
    Address& record = builtInClasses_[name];
    if (record) return record;
    record = NewClass(name == kRootException ? 0 : BuiltInClass(kRootException), 0, 0, 0, 0);
    // NewClass leaves the instance size at zero, and NewObject allocates by it. These classes have
    // no fields, so the header is enough.
    Word(record + offsetof(ClassRecord, instanceSize)) = sizeof(ObjectHeader);
    return record;
}

// The table addresses are copied from the record, which must therefore be filled in before the
// first object is made. Fields start as zeros, as Allocate gives them.
PowerPCRunner::Address PowerPCRunner::NewObject(Address record) {
    const Address object = machine_.Allocate(Word(record + offsetof(ClassRecord, instanceSize)));
    Word(object + offsetof(ObjectHeader, classRecord)) = record;
    Word(object + offsetof(ObjectHeader, vtable)) = Word(record + offsetof(ClassRecord, vtable));
    Word(object + offsetof(ObjectHeader, eventTable)) = Word(record + offsetof(ClassRecord, eventTable));
    Initialise(object, record);
    return object;
}

// Superclasses come first, so an initialiser finds the inherited fields already set. It runs as
// generated code in the middle of an outside call and may make such calls itself. These reset the
// count of arguments taken, so NextArgument must not be used afterwards.
void PowerPCRunner::Initialise(Address object, Address record) {
    if (Address superclass = Word(record + offsetof(ClassRecord, superclass))) Initialise(object, superclass);
    if (Address initialiser = Word(record + offsetof(ClassRecord, initialiser))) machine_.Call(initialiser, object);
}

// 0 when the object's class does not implement it.
PowerPCRunner::Address PowerPCRunner::InterfaceVtable(Address object, Address interface) {
    // The object must not be Nil. The superclass's entries were copied into this record by
    // NewClass, so there is no need to climb the chain.
    const Address record = Word(object + offsetof(ObjectHeader, classRecord));
    for (uint32_t i = 0; i < Word(record + offsetof(ClassRecord, interfaceCount)); ++i) {
        const Address entry = record + kInterfaceTableOffset + i * sizeof(InterfaceTableEntry);
        if (Word(entry + offsetof(InterfaceTableEntry, interfaceRecord)) != interface) continue;
        return Word(entry + offsetof(InterfaceTableEntry, vtable));
    }
    return 0;
}

// The record 0 stands for Object, which every chain of superclasses ends in.
bool PowerPCRunner::IsA(Address object, Address record) {
    // Nil is an instance of nothing, not even of Object. The test also keeps the header from being
    // read at address 0.
    if (!object) return false;
    Address ancestor = Word(object + offsetof(ObjectHeader, classRecord));
    while (ancestor && ancestor != record) ancestor = Word(ancestor + offsetof(ClassRecord, superclass));
    // For record 0 the loop runs to the end of the chain and the two are equal. For another record
    // that was not met, it may still be an interface.
    return ancestor == record || InterfaceVtable(object, record);
}

PowerPCRunner::Address PowerPCRunner::NewArray(uint32_t dimensions, ElementClass elements) {
    const Address array = machine_.Allocate(UpperBoundOffset(dimensions));
    Word(array + offsetof(ArrayHeader, dimensionCount)) = dimensions;
    Word(array + offsetof(ArrayHeader, elementClass)) = static_cast<uint32_t>(elements);

    // In 64 bits, so that a huge array is refused by Allocate instead of wrapping round. Two
    // bounds of 65535 with one-word elements need 2^34 bytes, which would be 0 in 32 bits.
    uint64_t size = ElementSize(elements);
    for (uint32_t i = 0; i < dimensions; ++i) {
        // A bound below -1 counts as -1, an empty dimension.
        const int32_t bound = std::max(machine_.NextArgument<int32_t>(), -1);
        Word(array + UpperBoundOffset(i)) = bound;
        // The unsigned 1 makes a bound of -1 wrap to an extent of 0, and keeps the largest bound
        // from overflowing.
        size *= bound + 1u;
    }
    Word(array + offsetof(ArrayHeader, data)) = machine_.Allocate(size);
    return array;
}

// The subscripts follow the array as further arguments, and the first one varies fastest. With
// bounds 2 and 3 and one-word elements, the strides are 4 and 12, so element (1, 2) lies 4 + 24 =
// 28 bytes into the data.
PowerPCRunner::Address PowerPCRunner::FindElement(Address array) {
    if (!array) return RaiseNew("NilObjectException");

    Address element = Word(array + offsetof(ArrayHeader, data));
    uint32_t stride = ElementSize(ElementClass(uint32_t{Word(array + offsetof(ArrayHeader, elementClass))}));
    for (uint32_t i = 0; i < Word(array + offsetof(ArrayHeader, dimensionCount)); ++i) {
        const uint32_t extent = Word(array + UpperBoundOffset(i)) + 1;
        const auto subscript = machine_.NextArgument<uint32_t>();
        // A negative subscript is a huge number when unsigned, so one comparison covers both ends.
        // An empty dimension has extent 0 and refuses every subscript.
        if (subscript >= extent) return RaiseNew("OutOfBoundsException");
        element += subscript * stride;
        stride *= extent;
    }
    return element;
}

ElementClass PowerPCRunner::ClassOfElements(Address array) {
    return ElementClass(uint32_t{Word(array + offsetof(ArrayHeader, elementClass))});
}

// Stably, as the run-time library does.
template <typename Element, typename Less>
void PowerPCRunner::SortElements(Address array, Less less) {
    if (!array) return (void)RaiseNew("NilObjectException");
    const Address data = Word(array + offsetof(ArrayHeader, data));
    // Just the first dimension is counted. A bound of -1 wraps to no elements, and nothing is then
    // read or written.
    std::vector<Element> elements(Word(array + UpperBoundOffset(0)) + 1);
    constexpr uint32_t kWords = sizeof(Element) / sizeof(uint32_t);
    for (uint32_t i = 0; i < elements.size(); ++i) {
        uint64_t bits = 0;
        // The word at the lower address is the upper half. The double 1.0 is held as 0x3FF00000
        // and 0, and becomes 0x3FF0000000000000.
        for (uint32_t word = 0; word < kWords; ++word) bits = bits << 32 | Word(data + (i * kWords + word) * 4);
        elements[i] = FromBits<Element>(bits);
    }
    std::ranges::stable_sort(elements, less);
    for (uint32_t i = 0; i < elements.size(); ++i) {
        const uint64_t bits = ToBits(elements[i]);
        for (uint32_t word = 0; word < kWords; ++word)
            Word(data + (i * kWords + word) * 4) = bits >> (32 * (kWords - 1 - word));
    }
}

// Append and Insert. The elements move to a new block one larger, as nothing is freed.
PowerPCRunner::Address PowerPCRunner::InsertElement(Address array, uint32_t index) {
    // Nil raises OutOfBoundsException here, not NilObjectException as in FindElement.
    if (!array || Word(array + offsetof(ArrayHeader, dimensionCount)) != 1) return RaiseNew("OutOfBoundsException");
    const uint32_t count = Word(array + UpperBoundOffset(0)) + 1;
    // An index equal to the count is allowed, and appends.
    if (index > count) return RaiseNew("OutOfBoundsException");

    const uint32_t size = ElementSize(ClassOfElements(array));
    const Address from = Word(array + offsetof(ArrayHeader, data)), to = machine_.Allocate((count + 1) * size);
    for (uint32_t offset = 0; offset < count * size; offset += sizeof(uint32_t)) {
        // Words from the index on move up by one element. With three one-word elements and index
        // 1, offsets 0, 4 and 8 go to 0, 8 and 12, and the gap at 4 stays zero. Element addresses
        // taken earlier still point into the old block.
        Word(to + offset + (offset < index * size ? 0 : size)) = Word(from + offset);
    }
    Word(array + offsetof(ArrayHeader, data)) = to;
    Word(array + UpperBoundOffset(0)) = count;
    return to + index * size;
}

// Dropping the element's reference is left out, since nothing is freed.
void PowerPCRunner::RemoveElement(Address array, uint32_t index) {
    if (!array || Word(array + offsetof(ArrayHeader, dimensionCount)) != 1)
        return (void)RaiseNew("OutOfBoundsException");
    const uint32_t count = Word(array + UpperBoundOffset(0)) + 1;
    // An empty array has count 0 and always ends here, so `count - 1` below cannot wrap.
    if (index >= count) return (void)RaiseNew("OutOfBoundsException");

    const uint32_t size = ElementSize(ClassOfElements(array));
    const Address data = Word(array + offsetof(ArrayHeader, data));
    // Goes upwards, so that each word is read before it is overwritten.
    for (uint32_t offset = index * size; offset < (count - 1) * size; offset += sizeof(uint32_t)) {
        Word(data + offset) = Word(data + offset + size);
    }
    // The new bound is one less than the new count. Removing the last remaining element gives 1 -
    // 2, which is stored as -1, the bound of an empty array.
    Word(array + UpperBoundOffset(0)) = count - 2;
}

// Nothing is thrown in C++. The machine redirects a return address, so the calling routine here
// runs on and must return by itself. Without a handler the exception is counted and the program
// continues after the call.
void PowerPCRunner::Raise(Address exception) {
    if (!machine_.Raise(exception ? exception : NewObject(BuiltInClass("NilObjectException")))) ++outcome_.unhandled;
}

// Gives Nil, for the routine to return.
PowerPCRunner::Address PowerPCRunner::RaiseNew(const std::string& className) {
    Raise(NewObject(BuiltInClass(className)));
    return 0;
}

}  // namespace qz::test
