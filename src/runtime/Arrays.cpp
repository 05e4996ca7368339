#include "runtime/Arrays.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

#include "core/Assertion.h"
#include "core/FoldedComparison.h"
#include "core/SmallBlockPool.h"
#include "platform/Assembly.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "runtime/HotRoutines.h"
#include "runtime/Objects.h"
#include "runtime/Strings.h"

namespace qz::runtime {
namespace {

constexpr char kUnit[] = "QzScriptIntrinsics";

constexpr int32_t kEmptyBound = -1;
constexpr int32_t kDimensionCountQuery = -1;
constexpr uint32_t kSmallestGrownCapacity = 4;
constexpr int kLeastGrowthShift = 3;  // an eighth

// Out of line, so that a good subscript pays nothing for setting up a call into another file.
[[gnu::cold, gnu::noinline]] std::nullptr_t RaiseOutOfBounds() {
    RaiseNewException(BuiltInClass::OutOfBoundsException);
    return nullptr;
}

std::nullptr_t RaiseOutOfMemory() {
    RaiseNewException(BuiltInClass::OutOfMemoryException);
    return nullptr;
}

uint32_t ElementSize(const ArrayHeader& array) {
    return array.elementClass == ElementClass::Double ? sizeof(double) : sizeof(uint32_t);
}

// Unsigned, so that one comparison with it refuses a negative subscript too.
uint32_t Extent(int32_t upperBound) { return static_cast<uint32_t>(upperBound) + 1; }

// Stops growing at a count for which there can be no block, but still comes to 0 when a later dimension is empty.
uint32_t ElementCount(ArrayHeader& array) {
    uint64_t count = 1;
    for (int32_t bound : array.UpperBounds()) count = std::min(count * Extent(bound), kLargestBlock);
    return count;
}

template <typename Element>
std::span<Element> Elements(ArrayHeader& array) {
    return {reinterpret_cast<Element*>(array.data), ElementCount(array)};
}

// Moves the first `count` elements into a block of the capacity. Without memory the array stays as it is.
bool Reallocate(ArrayHeader& array, uint32_t count, uint32_t capacity) {
    std::byte* data = nullptr;
    if (capacity > 0) {
        data = static_cast<std::byte*>(AllocateBlock(uint64_t{capacity} * ElementSize(array)));
        if (!data) return false;
        CopyBytes(data, array.data, count * ElementSize(array));
    }
    FreeBlock(std::exchange(array.data, data));
    array.capacity = capacity;
    return true;
}

// Doubling keeps a series of appends linear. Near the end of memory, growing by an eighth still does, at some eight
// times the copying. Growing by less would copy the whole array for every few elements, and so memory that cannot
// give even that much is out.
bool MakeRoomForOneMore(ArrayHeader& array, uint32_t count) {
    return count < array.capacity || Reallocate(array, count, std::max(2 * count, kSmallestGrownCapacity)) ||
           Reallocate(array, count, count + std::max(count >> kLeastGrowthShift, 1u));
}

// Waits until three quarters are unused, so that appending and popping in turn does not move the block each time.
void GiveBackSpareRoom(ArrayHeader& array, uint32_t count) {
    if (count <= array.capacity / 4) Reallocate(array, count, 2 * count);
}

// `element` is the pointer that a String or Object element held.
void ReleaseElement(ElementClass elementClass, void* element) {
    if (elementClass == ElementClass::String) RuntimeUnlockString(static_cast<StringStorage*>(element));
    if (elementClass == ElementClass::Object) RuntimeUnlockObject(static_cast<ObjectHeader*>(element));
}

[[gnu::noinline]] void FreeRuntimeArray(ArrayHeader* array) {
    if (array->elementClass == ElementClass::String || array->elementClass == ElementClass::Object) {
        for (void* element : Elements<void*>(*array)) ReleaseElement(array->elementClass, element);
    }
    FreeBlock(array->data);
    FreeBlock(array);
}

bool IsOneDimensional(const ArrayHeader* array) { return array && array->dimensionCount == 1; }

// Strings of mixed encodings have no consistent order, and given such a comparison the library's sorts may run off
// the end of the array. Merging cannot.
template <typename Element, typename Less>
void MergeSort(std::span<Element> elements, Element* scratch, Less less) {
    if (elements.size() < 2) return;
    std::span<Element> left = elements.first(elements.size() / 2);
    std::span<Element> right = elements.subspan(left.size());
    MergeSort(left, scratch, less);
    MergeSort(right, scratch, less);
    Element* end = std::merge(left.begin(), left.end(), right.begin(), right.end(), scratch, less);
    std::copy(scratch, end, elements.begin());
}

template <typename Element, typename Less>
void Sort(ArrayHeader* array, Less less) {
    if (!array) return RuntimeNilObject();
    std::span<Element> elements = Elements<Element>(*array);
    auto* scratch = static_cast<Element*>(AllocateBlock(elements.size_bytes()));
    if (!scratch) return RaiseNewException(BuiltInClass::OutOfMemoryException);
    MergeSort(elements, scratch, less);
    FreeBlock(scratch);
}

// Sorting strings is mostly fetching them: each comparison reads two records and their bytes, spread over the heap.
// Where all of them fold by one rule, their order is that of their folded bytes. All of them begin with the same
// `skipped` bytes once folded, and the eight that follow, folded once for each string and kept beside it, settle most
// comparisons without reading a string. A stable sort by the same order has one result, so this is the order that
// comparing the strings themselves gives.
struct KeyedString {
    uint64_t prefix;
    StringStorage* string;
};

std::string_view ViewOf(StringStorage* string) { return (*BorrowedString(string)).View(); }

template <Folding kFolding>
size_t FoldedLengthInCommon(std::span<StringStorage*> strings) {
    std::string_view first = ViewOf(strings.front());
    for (StringStorage* string : strings) first = first.substr(0, FoldedCommonLength<kFolding>(first, ViewOf(string)));
    return first.size();
}

template <Folding kFolding>
int CompareKeyed(const KeyedString& a, const KeyedString& b, size_t skipped) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    std::string_view x = ViewOf(a.string).substr(skipped), y = ViewOf(b.string).substr(skipped);
    if (x.size() >= kFoldedPrefixLength && y.size() >= kFoldedPrefixLength) {
        x.remove_prefix(kFoldedPrefixLength);
        y.remove_prefix(kFoldedPrefixLength);
    }
    return CompareFoldedBytes<kFolding>(x, y);
}

// False, having changed nothing, where there is no memory for the keys.
template <Folding kFolding>
bool SortByFoldedPrefix(std::span<StringStorage*> strings) {
    if (strings.size() < 2) return true;
    auto* keyed = static_cast<KeyedString*>(AllocateBlock(uint64_t{strings.size()} * 2 * sizeof(KeyedString)));
    if (!keyed) return false;
    size_t skipped = FoldedLengthInCommon<kFolding>(strings);
    std::span<KeyedString> keys(keyed, strings.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = {FoldedPrefix<kFolding>(ViewOf(strings[i]).substr(skipped)), strings[i]};
    }
    MergeSort(keys, keyed + keys.size(), [skipped](const KeyedString& a, const KeyedString& b) {
        return CompareKeyed<kFolding>(a, b, skipped) < 0;
    });
    std::ranges::transform(keys, strings.begin(), &KeyedString::string);
    FreeBlock(keyed);
    return true;
}

// False, having changed nothing, where the strings do not fold by one rule or there is no memory for the keys. Kept
// out of SortStringArray, whose frame GCC would otherwise realign behind a copy of its return address; nothing here
// raises.
[[gnu::noinline]] bool SortByFoldedPrefixes(ArrayHeader& array) {
    std::span<StringStorage*> strings = Elements<StringStorage*>(array);
    std::optional<Folding> folding = SharedFolding(strings);
    if (folding == Folding::ASCII) return SortByFoldedPrefix<Folding::ASCII>(strings);
    if (folding == Folding::MacRoman) return SortByFoldedPrefix<Folding::MacRoman>(strings);
    return false;
}

}  // namespace

ArrayHeader* RuntimeCreateArray(int32_t dimensionCount, ElementClass elementClass, ...) {
    auto* array = static_cast<ArrayHeader*>(AllocateBlock(sizeof(ArrayHeader) + dimensionCount * sizeof(int32_t)));
    if (!array) return RaiseOutOfMemory();
    *array = {.referenceCount = 1, .elementClass = elementClass, .dimensionCount = dimensionCount};

    va_list bounds;
    va_start(bounds, elementClass);
    for (int32_t& bound : array->UpperBounds()) bound = std::max(va_arg(bounds, int32_t), kEmptyBound);
    va_end(bounds);

    if (!Reallocate(*array, 0, ElementCount(*array))) {
        FreeBlock(array);
        return RaiseOutOfMemory();
    }
    ZeroBytes(array->data, array->capacity * ElementSize(*array));
    return array;
}

void RuntimeLockArray(ArrayHeader* array) {
    if (array) ++array->referenceCount;
}

void RuntimeUnlockArray(ArrayHeader* array) {
    if (array && --array->referenceCount == 0) FreeRuntimeArray(array);
}

void RuntimeLockUnlockArrays(ArrayHeader* added, ArrayHeader* dropped) {
    RuntimeLockArray(added);
    RuntimeUnlockArray(dropped);
}

void RuntimeSwapArrays(ArrayHeader* a, ArrayHeader* b) {
    if (!a || !b) return;
    if (!Verify(a->dimensionCount == b->dimensionCount, kUnit, 1590)) return;
    if (!Verify(a->elementClass == b->elementClass, kUnit, 1591)) return;
    std::swap(a->data, b->data);
    std::swap(a->capacity, b->capacity);
    std::ranges::swap_ranges(a->UpperBounds(), b->UpperBounds());
}

int32_t RuntimeUbound(ArrayHeader* array) { return RuntimeUbound2Param(array, 1); }

int32_t RuntimeUbound2Param(ArrayHeader* array, int32_t dimension) {
    if (array && dimension >= 1 && dimension <= array->dimensionCount) return array->UpperBounds()[dimension - 1];
    if (array && dimension == kDimensionCountQuery) return array->dimensionCount;
    RaiseNewException(array ? BuiltInClass::OutOfBoundsException : BuiltInClass::NilObjectException);
    return 0;
}

namespace {

// Every shape, and every subscript that fails. The quick way below comes here by a jump, with the stack as the script
// left it, so that the frame that raises is the one that a direct call would have made.
[[gnu::used]] void* FindElementOfAnyShape(ArrayHeader* array, ...) asm("QzFindElementOfAnyShape");

void* FindElementOfAnyShape(ArrayHeader* array, ...) {
    if (!array) return RaiseOutOfBounds();

    va_list subscripts;
    va_start(subscripts, array);
    uint32_t offset = 0;
    uint32_t stride = ElementSize(*array);
    for (int32_t bound : array->UpperBounds()) {
        uint32_t subscript = va_arg(subscripts, int32_t);
        if (subscript >= Extent(bound)) {
            va_end(subscripts);
            return RaiseOutOfBounds();
        }
        offset += stride * subscript;
        stride *= Extent(bound);
    }
    va_end(subscripts);
    return array->data + offset;
}

// The offsets and the number that the quick way reads.
static_assert(offsetof(ArrayHeader, elementClass) == 0x04 && offsetof(ArrayHeader, dimensionCount) == 0x08);
static_assert(offsetof(ArrayHeader, data) == 0x0C && sizeof(ArrayHeader) == 0x18);
static_assert(static_cast<int32_t>(ElementClass::Double) == 1);

// The quick way begins a block, as the other hot routines do, so that the way for one dimension lies in one. Where the
// linker had put it 32 bytes into a block, loops over arrays of one dimension ran 3 to 7% slower.
static_assert(kHotRoutineAlignment == 1 << 6);

}  // namespace

// Every subscript of a script comes here, and most arrays have one or two dimensions. For them a routine in C++ spends
// more on its prologue, its realigned stack and its walk through the arguments than on the check itself, so they take
// a way of fifteen instructions, or two dozen for two dimensions, that touches no callee-saved register and no stack.
// Each subscript is compared unsigned with its dimension's count, so that a negative one fails too; an element's number
// cannot overflow, since it is less than the count of an array that exists.
asm(".text\n.p2align 6\n" QZ_ASSEMBLY_ROUTINE("QzRuntimeFindArrayElement") R"(
    movl 4(%esp), %eax          # the array
    testl %eax, %eax
    jz 9f
    cmpl $1, 8(%eax)
    jne 2f
    movl 8(%esp), %edx          # the subscript
    movl 0x18(%eax), %ecx
    incl %ecx
    cmpl %ecx, %edx
    jae 9f
1:  cmpl $1, 4(%eax)            # a Double takes 8 bytes, every other element 4
    movl 0xC(%eax), %eax
    je 3f
    leal (%eax,%edx,4), %eax
    ret
3:  leal (%eax,%edx,8), %eax
    ret
2:  cmpl $2, 8(%eax)
    jne 9f
    movl 0x1C(%eax), %ecx       # the second subscript, against its count
    incl %ecx
    cmpl %ecx, 12(%esp)
    jae 9f
    movl 0x18(%eax), %ecx       # the first, which varies fastest
    incl %ecx
    movl 8(%esp), %edx
    cmpl %ecx, %edx
    jae 9f
    imull 12(%esp), %ecx
    addl %ecx, %edx
    jmp 1b
9:  jmp QzFindElementOfAnyShape
)" QZ_ASSEMBLY_ROUTINE_END("QzRuntimeFindArrayElement"));

void* RuntimeInsertArrayElement(ArrayHeader* array, int32_t index) {
    if (!IsOneDimensional(array)) return RaiseOutOfBounds();
    int32_t& bound = array->UpperBounds()[0];
    uint32_t count = Extent(bound);
    if (static_cast<uint32_t>(index) > count) return RaiseOutOfBounds();
    if (!MakeRoomForOneMore(*array, count)) return RaiseOutOfMemory();

    uint32_t size = ElementSize(*array);
    std::byte* element = array->data + index * size;
    CopyBytes(element + size, element, (count - index) * size);
    ZeroBytes(element, size);
    ++bound;
    return element;
}

void RuntimeRemoveArrayElement(ArrayHeader* array, int32_t index) {
    if (!IsOneDimensional(array) || index < 0 || index > array->UpperBounds()[0]) {
        return RaiseNewException(BuiltInClass::OutOfBoundsException);
    }

    uint32_t size = ElementSize(*array);
    std::byte* element = array->data + index * size;
    void* removed;
    std::memcpy(&removed, element, sizeof removed);

    uint32_t remaining = Extent(--array->UpperBounds()[0]);
    CopyBytes(element, element + size, (remaining - index) * size);
    GiveBackSpareRoom(*array, remaining);

    // Last of all, since the element's destructor may use the array, resize it or drop it.
    ReleaseElement(array->elementClass, removed);
}

void SortIntegerArray(ArrayHeader* array) { Sort<int32_t>(array, std::less()); }

void SortFloatArray(ArrayHeader* array) {
    auto less = [](auto a, auto b) { return a < b || (std::isnan(b) && !std::isnan(a)); };
    if (array && array->elementClass == ElementClass::Double) return Sort<double>(array, less);
    Sort<float>(array, less);
}

void SortStringArray(ArrayHeader* array) {
    if (array && SortByFoldedPrefixes(*array)) return;
    Sort<StringStorage*>(array, [](StringStorage* a, StringStorage* b) { return RuntimeStringCompare(a, b) < 0; });
}

}  // namespace qz::runtime
