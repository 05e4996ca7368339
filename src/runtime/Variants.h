// Variants: boxing a value into an object of the class Variant, and reading it back as any kind that it converts to.
//
// Arguments are borrowed, and a Variant, String or Object result carries one reference for the caller. A null Variant
// is one that was never assigned.
#pragma once

#include <cstdint>

#include "runtime/Layouts.h"

namespace qz::runtime {

VariantObject* intToVariant(int32_t value);
VariantObject* colorToVariant(int32_t color);
VariantObject* doubleToVariant(double value);
VariantObject* objectToVariant(ObjectHeader* object);
VariantObject* stringToVariant(StringStorage* string);
VariantObject* booleanToVariant(int32_t value);

// These raise TypeMismatchException for a value that does not convert. A null Variant is 0, "", False or Nil.
int32_t variantToInt(const VariantObject* variant);
int32_t variantToColor(const VariantObject* variant);
double variantToDouble(const VariantObject* variant);
ObjectHeader* variantToObject(const VariantObject* variant);
StringStorage* variantToString(const VariantObject* variant);
bool variantToBoolean(const VariantObject* variant);

// The boxed object, cast to the class.
ObjectHeader* VariantTypecast(const VariantObject* variant, ClassRecord* record);

// Always false.
bool VariantIsA(const VariantObject* variant, ClassRecord* record);

VariantType VarType(const VariantObject* variant);
bool IsNumeric(const VariantObject* variant);
bool IsNull(const VariantObject* variant);

// Strings count without regard to letter case and all else by its bits, so 5 is not 5.0, nor 0.0 -0.0.
uint32_t VariantHash(const VariantObject* variant);
bool VariantEqual(const VariantObject* a, const VariantObject* b);

void VariantFinaliser(ObjectHeader* variant);

}  // namespace qz::runtime
