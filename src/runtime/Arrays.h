// A script's arrays. The header stays where it is for an array's whole life, so every holder sees it grow and shrink;
// an element's address holds only until then.
#pragma once

#include <cstdint>

#include "runtime/Layouts.h"

namespace qz::runtime {

// The upper bound of each dimension follows. The elements are zero, and the array has one reference for the caller.
ArrayHeader* RuntimeCreateArray(int32_t dimensionCount, ElementClass elementClass, ...);

void RuntimeLockArray(ArrayHeader* array);
void RuntimeUnlockArray(ArrayHeader* array);
void RuntimeLockUnlockArrays(ArrayHeader* added, ArrayHeader* dropped);

// Exchanges all but the reference counts. Redim fills a new array and swaps it with the one that is held.
void RuntimeSwapArrays(ArrayHeader* a, ArrayHeader* b);

// Dimensions count from 1, and dimension -1 asks how many there are.
int32_t RuntimeUbound(ArrayHeader* array);
int32_t RuntimeUbound2Param(ArrayHeader* array, int32_t dimension);

// One subscript for each dimension follows. Written in assembly for the arrays of one or two dimensions, hence the
// name that the assembler knows it by.
void* RuntimeFindArrayElement(ArrayHeader* array, ...) asm("QzRuntimeFindArrayElement");

// For arrays of one dimension. The new element is zero, and the caller stores its value through the address.
void* RuntimeInsertArrayElement(ArrayHeader* array, int32_t index);
void RuntimeRemoveArrayElement(ArrayHeader* array, int32_t index);

// Ascending and stable. NaN comes last, and strings are ordered as a script compares them.
void SortIntegerArray(ArrayHeader* array);
void SortFloatArray(ArrayHeader* array);
void SortStringArray(ArrayHeader* array);

}  // namespace qz::runtime
