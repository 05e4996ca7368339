#include "frontend/model/ConstantValue.h"

namespace qz {

CountedString ConstantValue::GetText(const DataType& type) const {
    switch (type.Kind()) {
    case TypeKind::Boolean: return AsInteger() == 1 ? "True" : "False";
    case TypeKind::Integer: return IntegerToString(AsInteger());
    case TypeKind::Single: return DoubleToString(AsSingle(), false);
    case TypeKind::Double: return DoubleToString(AsDouble(), false);
    case TypeKind::String: return Concatenate("\"", text, "\"");
    case TypeKind::Array: return "<array>";
    case TypeKind::Reference: return Concatenate("->", GetText(type.BaseKind()));
    default: return {};
    }
}

}  // namespace qz
