// A value that is known at compile time. It does not know its type: whatever holds it has one beside it.
#pragma once

#include <bit>
#include <cstdint>

#include "frontend/model/datatypes.h"

namespace qz {

// A default one is zero of every type, the empty String and Nil.
struct ConstantValue {
    // An Integer, Boolean, Color or Single fills the low half, and the high half is then 0.
    uint64_t number = 0;
    CountedString text = {};

    static ConstantValue OfInteger(int32_t value) { return {static_cast<uint32_t>(value)}; }
    static ConstantValue OfSingle(float value) { return {std::bit_cast<uint32_t>(value)}; }
    static ConstantValue OfDouble(double value) { return {std::bit_cast<uint64_t>(value)}; }
    static ConstantValue OfText(CountedString value) { return {0, std::move(value)}; }

    int32_t AsInteger() const { return static_cast<int32_t>(number); }
    float AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(number)); }
    double AsDouble() const { return std::bit_cast<double>(number); }

    // How the value reads as one of that type.
    CountedString GetText(const DataType& type) const;
};

inline constinit const ConstantValue NilConstantValue;

// Towards zero. What does not fit, NaN included, gives the lowest Integer, as the processor's conversion does.
constexpr int32_t TruncateToInteger(double value) {
    return value > INT32_MIN && value < -double{INT32_MIN} ? static_cast<int32_t>(value) : INT32_MIN;
}

}  // namespace qz
