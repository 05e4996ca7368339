#include "translate/expressions/Colors.h"

#include "frontend/model/SymbolUtilities.h"
#include "translate/conversions/TypeConversions.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Colors";

struct ColorComponent {
    const char* name;
    IntrinsicId reader;
    TypeKind kind;
};

constexpr ColorComponent kColorComponents[] = {
    {"Red", IntrinsicId::ReadColorRed, TypeKind::Integer},
    {"Green", IntrinsicId::ReadColorGreen, TypeKind::Integer},
    {"Blue", IntrinsicId::ReadColorBlue, TypeKind::Integer},
    {"Hue", IntrinsicId::ReadColorHue, TypeKind::Double},
    {"Saturation", IntrinsicId::ReadColorSaturation, TypeKind::Double},
    {"Value", IntrinsicId::ReadColorValue, TypeKind::Double},
    {"Cyan", IntrinsicId::ReadColorCyan, TypeKind::Double},
    {"Magenta", IntrinsicId::ReadColorMagenta, TypeKind::Double},
    {"Yellow", IntrinsicId::ReadColorYellow, TypeKind::Double},
};

const ColorComponent* FindColorComponent(const CountedString& name) {
    for (const ColorComponent& component : kColorComponents) {
        if (name.EqualsIgnoringCase(component.name)) return &component;
    }
    return nullptr;
}

}  // namespace

bool IsColorComponentName(const CountedString& name) { return FindColorComponent(name) != nullptr; }

Value TranslateColorComponent(const Value& color, const Value& member) {
    const ColorComponent* component = FindColorComponent(member->GetText());
    if (!Verify(component, kUnit, 90)) return NewCode();

    Value result = DeclareTemporary(component->kind, "Result");
    Value code = NewCode(result);
    Value value = Convert(color, TypeKind::Color, code);
    code->EmitIntrinsic(component->reader, {value}, result);
    return code;
}

}  // namespace qz
