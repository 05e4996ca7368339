// DataType, the one type descriptor of the compiler: a small value that is copied freely.
//
// There is one level of nesting. An array holds no arrays or references, and a reference refers to anything but a
// reference, so a kind, two inner kinds, a dimension count and a class name describe every type.
#pragma once

#include <cstdint>
#include <optional>

#include "core/string.h"

namespace qz {

enum class TypeKind : uint8_t {
    None = 0,  // no value; also the elements of an array parameter that takes any array
    Boolean = 1,
    Integer = 2,
    Single = 4,
    Double = 5,
    String = 6,
    Color = 7,
    Object = 8,  // of any class when there is no class name
    Array = 9,
    Reference = 10,  // the address of a variable, a field or an element
    Address = 11,    // a pointer that nothing counts, such as a class record's; no script can name this type

    // Only in Declare statements.
    CString = 12,
    PString = 13,
    WindowPtr = 14,
    Ptr = 15,
    OSType = 16,
    Short = 17,
};

constexpr bool IsFloating(TypeKind kind) { return kind == TypeKind::Single || kind == TypeKind::Double; }

// The types of Declare statements have names, but no keywords. Only some can be a result.
enum class DeclarePosition { Parameter, Result };
std::optional<TypeKind> FindDeclareType(const CountedString& name, DeclarePosition position);

// A Variant is no kind of its own, but an Object of this class.
constexpr char kVariantClassName[] = "Variant";

// The root of all that can be raised.
constexpr char kRuntimeExceptionClassName[] = "RuntimeException";

class DataType {
public:
    // The count is kept in a byte.
    static constexpr int kMaxDimensions = UINT8_MAX;

    constexpr DataType() = default;
    constexpr DataType(TypeKind kind) : kind_(kind) {}
    explicit DataType(CountedString className) : kind_(TypeKind::Object), className_(std::move(className)) {}

    TypeKind Kind() const { return kind_; }

    // The kind one level in, for an array or a reference; otherwise the type's own.
    TypeKind BaseKind() const { return IsArray() || IsReference() ? elementKind_ : kind_; }

    // The kind of the value that reading gives: what a reference refers to, otherwise the type's own.
    TypeKind ValueKind() const { return IsReference() ? elementKind_ : kind_; }

    bool IsNone() const { return kind_ == TypeKind::None; }
    bool IsArray() const { return kind_ == TypeKind::Array; }
    bool IsReference() const { return kind_ == TypeKind::Reference; }

    // Of an array or a reference to one; otherwise 0.
    int Dimensions() const { return dimensions_; }

    // Of an Object, an array of them or a reference to one. Empty for a reference to an array.
    CountedString ClassName() const { return BaseKind() == TypeKind::Object ? className_ : CountedString(); }

    DataType ArrayOf(int dimensions) const;
    DataType ReferenceTo() const;

    // The element type of an array, or the type that a reference refers to.
    DataType TargetType() const;

    // The type of the value that reading gives.
    DataType ValueType() const { return IsReference() ? TargetType() : *this; }

    // Classes compare by bare name, and references by the referred kind alone.
    bool Equals(const DataType& other) const;
    bool Differs(const DataType& other) const { return !Equals(other); }

    // The same, but it tells references to two classes apart.
    bool EqualsExactly(const DataType& other) const {
        return Equals(other) && ClassName().EqualsIgnoringCase(other.ClassName());
    }

private:
    TypeKind kind_ = TypeKind::None;
    TypeKind elementKind_ = TypeKind::None;          // of an array, or what a reference refers to
    TypeKind referredElementKind_ = TypeKind::None;  // of the array that a reference refers to
    uint8_t dimensions_ = 0;
    CountedString className_;  // of the innermost Object
};

// The bytes that a value takes in a frame, an object, an argument list or the data block.
inline int32_t StorageSize(const DataType& type) { return type.Kind() == TypeKind::Double ? 8 : 4; }

}  // namespace qz
