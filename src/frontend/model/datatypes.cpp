#include "frontend/model/datatypes.h"

#include "core/Assertion.h"

namespace qz {
namespace {

constexpr char kUnit[] = "datatypes";

struct DeclareType {
    const char* name;
    TypeKind kind;
    bool canBeResult;
};

constexpr DeclareType kDeclareTypes[] = {
    {"CString", TypeKind::CString, false},     {"PString", TypeKind::PString, false},
    {"WindowPtr", TypeKind::WindowPtr, false}, {"Ptr", TypeKind::Ptr, true},
    {"OSType", TypeKind::OSType, false},       {"Short", TypeKind::Short, true},
};

}  // namespace

std::optional<TypeKind> FindDeclareType(const CountedString& name, DeclarePosition position) {
    for (const DeclareType& type : kDeclareTypes) {
        bool fits = type.canBeResult || position == DeclarePosition::Parameter;
        if (fits && name.EqualsIgnoringCase(type.name)) return type.kind;
    }
    return std::nullopt;
}

DataType DataType::ArrayOf(int dimensions) const {
    Verify(dimensions != 0 || IsNone(), kUnit, 101);
    Verify(!IsArray(), kUnit, 105);
    Verify(dimensions_ == 0, kUnit, 106);
    Verify(!IsReference(), kUnit, 108);

    DataType array(TypeKind::Array);
    array.elementKind_ = kind_;
    array.dimensions_ = static_cast<uint8_t>(dimensions);
    array.className_ = className_;
    return array;
}

DataType DataType::ReferenceTo() const {
    Verify(!IsReference(), kUnit, 127);
    Verify(referredElementKind_ == TypeKind::None, kUnit, 133);

    DataType reference = *this;
    reference.kind_ = TypeKind::Reference;
    reference.elementKind_ = kind_;
    reference.referredElementKind_ = elementKind_;
    return reference;
}

DataType DataType::TargetType() const {
    if (!Verify(IsArray() || IsReference(), kUnit, 161)) return {};

    DataType target = *this;
    target.kind_ = elementKind_;
    target.elementKind_ = referredElementKind_;
    target.referredElementKind_ = TypeKind::None;
    if (IsArray()) target.dimensions_ = 0;
    return target;
}

bool DataType::Equals(const DataType& other) const {
    if (kind_ != other.kind_ || elementKind_ != other.elementKind_) return false;
    if (IsReference()) return true;
    if (dimensions_ != other.dimensions_) return false;
    // With the same kinds, either both have a class or neither does.
    return BaseKind() != TypeKind::Object || className_.EqualsIgnoringCase(other.className_);
}

}  // namespace qz
